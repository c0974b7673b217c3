# Where a control of the running program is on the screen, asked of the program itself through the
# toolkit's own "send" (the program answers to its application name on the display), so that the
# end-to-end run clicks a control found by its text or name, wherever the layout puts it.
#   tclsh widget.tcl APP text TEXT          the shown widget whose -text is TEXT
#   tclsh widget.tcl APP name NAME          the shown widget whose own name (last part of its path) is NAME
#   tclsh widget.tcl APP arrow NAME         the arrow that opens the list of the combobox named NAME
#   tclsh widget.tcl APP item NAME VALUE    VALUE's row in the open list of the combobox named NAME
#   tclsh widget.tcl APP typed              the text of the entry or combobox that has the keyboard
# Prints "X Y WIDTH HEIGHT" in screen pixels (or, for "typed", the text) and exits 0; prints nothing and
# exits 1 when there is no such control on the screen.
package require Tk
wm withdraw .
lassign $argv app query what value

# Run inside the program in one call; it defines nothing there.
set find {{query what value} {
    if {$query eq "typed"} {
        set w [focus]
        if {$w eq "" || [catch {$w get} text]} { return {} }
        return [list $text]
    }
    set queue [list .]
    while {[llength $queue]} {
        set queue [lassign $queue w]
        lappend queue {*}[winfo children $w]
        if {![winfo viewable $w]} continue
        switch -- $query {
            text { if {[catch {$w cget -text} text] || $text ne $what} continue }
            default { if {[winfo name $w] ne $what} continue }
        }
        if {$query eq "arrow"} {
            # The columns, across the middle of the box, that the theme draws the arrow in.
            set middle [expr {[winfo height $w] / 2}]
            set columns {}
            for {set x 0} {$x < [winfo width $w]} {incr x} {
                if {[string match *downarrow [$w identify element $x $middle]]} { lappend columns $x }
            }
            if {![llength $columns]} { return {} }
            return [list [expr {[winfo rootx $w] + [lindex $columns 0]}] [winfo rooty $w] \
                        [llength $columns] [winfo height $w]]
        }
        if {$query ne "item"} {
            return [list [winfo rootx $w] [winfo rooty $w] [winfo width $w] [winfo height $w]]
        }
        set list [ttk::combobox::PopdownWindow $w].f.l
        set row [lsearch -exact [$w cget -values] $value]
        if {$row < 0 || ![winfo viewable $list]} { return {} }
        $list see $row
        lassign [$list bbox $row] x y width height
        return [list [expr {[winfo rootx $list] + $x}] [expr {[winfo rooty $list] + $y}] \
                    [expr {[winfo width $list] - 2 * $x}] $height]
    }
    return {}
}}
if {[catch {send $app [list apply $find $query $what $value]} place] || $place eq ""} {
    if {$place ne ""} { puts stderr "widget.tcl: $place" }
    exit 1
}
puts [expr {$query eq "typed" ? [lindex $place 0] : $place}]
exit 0
