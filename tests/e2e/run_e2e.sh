#!/bin/bash
# The real program on a desktop with a window manager (openbox, see with_openbox.sh), driven from
# outside with real X input: pick a crop, type one, open the guidance window, export a backup into a
# folder with a Chinese name through the folder chooser, press a technique button, paste into the
# editor by Ctrl+V and the middle button, close the windows as a user does, and check what it wrote
# and how the window manager stacked the dialogs. A control is clicked where the program says it is,
# found by its text or its name (widget.tcl), so that a change of layout or of the order of the
# fields moves the click with it; only the menu bars' entries are reached by their place.
set -uo pipefail
tesmir="$1" wm_close="$2" resources="$3"
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
log="$home/tesmir.log"
trap 'kill $pid 2>/dev/null; rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; echo "--- program output:"; cat "$log"; exit 1; }
visible() {  # the visible windows titled exactly $1 (xdotool's own pattern match misses Chinese)
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w"
  done
}
on_top() {  # on_top WINDOW: the window manager keeps it above every other window, with the keyboard
  local top
  for _ in $(seq 1 50); do
    top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[#,] //')
    [ $((top)) -eq "$1" ] && [ "$(xdotool getwindowfocus)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window $1 is not on top with the keyboard ($(xprop -root _NET_CLIENT_LIST_STACKING), focus $(xdotool getwindowfocus))"
}
wait_for() {  # wait_for NAME COUNT
  for _ in $(seq 1 100); do
    [ "$(visible "$1" | wc -l)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "no window \"$1\" (wanted $2)"
}
where() {  # where QUERY ARGUMENTS: sets WX WY WW WH to the place of a control of the program (widget.tcl)
  local place=
  for _ in $(seq 1 100); do
    # Tcl reads its arguments by the locale; the program runs under C.
    place=$(LC_ALL=C.UTF-8 tclsh "$here/widget.tcl" Tesmir "$@" 2>>"$home/widget.log") && break
    sleep 0.1
  done
  [ -n "$place" ] || fail "no control ($*) on the screen: $(cat "$home/widget.log")"
  read -r WX WY WW WH <<<"$place"
}
click() {  # click QUERY ARGUMENTS: one click in the middle of that control
  where "$@"
  xdotool mousemove $((WX + WW / 2)) $((WY + WH / 2)) click 1
}
typed() {  # the text of the entry that has the keyboard
  LC_ALL=C.UTF-8 tclsh "$here/widget.tcl" Tesmir typed 2>>"$home/widget.log"
}
type_in() {  # type_in TEXT: types TEXT into the entry that has the keyboard, its text selected first
  # xdotool types a character the keyboard lacks by binding it to a spare key for a moment; on a busy
  # machine the program can read that key after the binding is gone and miss the character. What
  # arrived is read back from the program, and the whole text typed again over it until it is right.
  for _ in 1 2 3; do
    LC_ALL=C.UTF-8 xdotool type --delay 50 "$1"   # xdotool reads its text by the locale; the program runs under C
    for _ in $(seq 1 20); do [ "$(typed)" = "$1" ] && return 0; sleep 0.1; done
    xdotool key ctrl+slash   # select it all, to be typed over
    sleep 0.3
  done
  fail "typed \"$1\", the program has \"$(typed)\""
}
store="$home/QZ_fold/Tesmir_data/data_bank_dict.txt"
dates="$home/QZ_fold/Tesmir_data/peanut_seeding_date.txt"

cd "$resources" || exit 1
HOME="$home" "$tesmir" >"$log" 2>&1 &
pid=$!
wait_for Corvane 1
start=$(visible Corvane | head -1)

# A second copy on the same data folder says so, writes nothing and ends; the first goes on.
folder="$home/QZ_fold/Tesmir_data"
before=$(ls -la --time-style=full-iso "$folder")
HOME="$home" "$tesmir" >"$home/second.log" 2>&1 &
second=$!
wait_for "Tesmir 已在运行" 1
xdotool key Return
for _ in $(seq 1 100); do kill -0 $second 2>/dev/null || break; sleep 0.1; done
kill -0 $second 2>/dev/null && { kill $second; fail "the second copy did not end"; }
wait $second
status=$?
[ $status -eq 0 ] || { cat "$home/second.log"; fail "second copy: exit status $status"; }
[ "$(ls -la --time-style=full-iso "$folder")" = "$before" ] || fail "the second copy wrote into the data folder"
kill -0 $pid 2>/dev/null || fail "the first copy ended when the second started"

# Crop two's arrow opens its list; 玉米 is clicked there.
click arrow crop2
click item crop2 玉米
wait_for OK 1
xdotool key Return   # the advisory's OK button
for _ in $(seq 1 50); do [ "$(visible OK | wc -l)" -eq 0 ] && break; sleep 0.1; done
grep -q '"\\u8f6e\\u79cd\\u4f5c\\u7269": "\\u7389\\u7c73"' "$store" || fail "the crop choice was not saved: $(cat "$store" 2>/dev/null)"

# A crop typed in Chinese after a click (three clicks select the box's text) is the one guided.
where name crop2
xdotool mousemove $((WX + WW / 3)) $((WY + WH / 2)) click --repeat 3 1
sleep 0.3
type_in 大豆

click text 技术指导
wait_for 智能管理助手 1
sleep 1   # the content window lays itself out and shows its first picture
guide=$(visible Corvane | head -1)
content=$(visible 智能管理助手 | head -1)
grep -q '"\\u8f6e\\u79cd\\u4f5c\\u7269": "\\u5927\\u8c46"' "$store" || fail "the typed crop did not reach the crop box: $(grep -o '"\\u79cd\\u690d\\u53c2\\u6570.*' "$store")"
grep -q '\\u82b1\\u80b225\\u53f7' "$store" || fail "opening the guidance window did not save the planting record"

# The export's folder chooser and its confirmation come up above the content window, which is kept
# on top of the others, and take the keyboard. The content window is moved to cover the guidance
# window's lower half, where the dialogs open; the menu bar stays in sight.
eval "$(xdotool getwindowgeometry --shell "$guide" | sed 's/^/G/')"
xdotool windowmove "$content" $((GX - 50)) $((GY + 150))
sleep 0.5
mkdir "$home/数据目录"
xdotool mousemove $((GX + 40)) $((GY + 12)) click 1   # "导出数据", first on the menu bar
wait_for 选择目录 1
on_top "$(visible 选择目录)"
# The selection entry has the keyboard: a path typed there is entered, then chosen.
xdotool key ctrl+slash
type_in "$home/数据目录"
xdotool key Return
sleep 0.5
xdotool key Return
wait_for 提醒 1
on_top "$(visible 提醒)"
backup="$home/数据目录/备份数据(Tesmir)/skill_data_dict.txt"
[ -f "$backup" ] || fail "no backup at $backup: $(find "$home" -name skill_data_dict.txt)"
xdotool key Return
for _ in $(seq 1 50); do [ "$(visible 提醒 | wc -l)" -eq 0 ] && break; sleep 0.1; done
[ "$(visible 提醒 | wc -l)" -eq 0 ] || fail "the confirmation did not close"

# Closing a content window minimises it.
"$wm_close" "$content"
for _ in $(seq 1 50); do xprop -id "$content" WM_STATE | grep -q Iconic && break; sleep 0.1; done
xprop -id "$content" WM_STATE | grep -q Iconic || fail "closing the content window did not minimise it: $(xprop -id "$content" WM_STATE)"

xdotool windowactivate --sync "$guide"
click text 选地整地
wait_for 智能管理助手 1

# Closing the guidance window brings back a fresh start window; closing that ends the program.
"$wm_close" "$guide"
for _ in $(seq 1 100); do [ -f "$dates" ] && break; sleep 0.1; done
[ -f "$dates" ] || fail "the seeding-date file was not written"
# Gone on two reads in a row: a listing taken while windows are being destroyed can come back empty.
gone=0
for _ in $(seq 1 300); do
  if [ "$(visible 智能管理助手 | wc -l)" -eq 0 ]; then gone=$((gone + 1)); [ $gone -ge 2 ] && break; else gone=0; fi
  sleep 0.1
done
[ "$(cat "$dates")" = '["", ""]' ] || fail "seeding-date file: $(cat "$dates")"
[ "$(visible 智能管理助手 | wc -l)" -eq 0 ] || fail "content windows outlived the guidance window"
wait_for Corvane 1
start=$(visible Corvane | head -1)

# The editor ("技术编辑", second on the menu bar) takes text pasted into its text area with real X
# input, by Ctrl+V and by the middle button, with no key released there afterwards, and stores it
# under the technique shown: the names typed into its boxes to copy from are never taken.
eval "$(xdotool getwindowgeometry --shell "$start")"
editor=
for _ in $(seq 1 3); do
  xdotool mousemove $((X + 85)) $((Y + 12)) click 1
  for _ in $(seq 1 100); do
    editor=$(visible Corvane | grep -vx "$start" | head -1)
    [ -n "$editor" ] && break 2
    sleep 0.1
  done
done
[ -n "$editor" ] || fail "the editor did not open"
xdotool windowactivate --sync "$editor" 2>/dev/null
box() {  # box NAME TEXT: types TEXT into the box of the top row named NAME, then selects it all
  where name "$1"
  xdotool mousemove $((WX + WW / 2)) $((WY + WH / 2)) click --repeat 3 --delay 80 1
  sleep 0.3
  xdotool type --delay 50 "$2"
  sleep 0.3
  xdotool click --repeat 3 --delay 80 1
  sleep 0.3
}
box type PasteByCtrlV42      # the type box: copied to the clipboard
xdotool key ctrl+c
sleep 0.3
box name PasteByMiddle17     # the name box: the selection the middle button pastes
# Into the text area: Ctrl+V at a click, then the middle button elsewhere; then the editor closed.
where name text
xdotool mousemove $((WX + WW / 2)) $((WY + WH / 2)) click 1
sleep 0.3
xdotool key ctrl+v
sleep 0.3
xdotool mousemove $((WX + WW / 4)) $((WY + WH / 4)) click 2
sleep 0.3
"$wm_close" "$editor"
stored_text() {  # the stored text of 栽培技术/选地整地, and whether the typed names were taken
  python3 - "$store" <<'PY'
import json, sys
try:
    peanut = json.load(open(sys.argv[1], encoding="utf-8"))["花生"]
except Exception:
    sys.exit(1)
text = peanut.get("栽培技术", {}).get("选地整地", "")
taken = "PasteByCtrlV42" in peanut or "PasteByMiddle17" in peanut.get("栽培技术", {})
print(("taken " if taken else "") + ("both" if "PasteByCtrlV42" in text and "PasteByMiddle17" in text else "missing"))
PY
}
for _ in $(seq 1 300); do [ "$(stored_text)" = both ] && break; sleep 0.1; done
[ "$(stored_text)" = both ] || fail "the pasted texts were not stored under 选地整地 ($(stored_text)): $(python3 -c '
import json, sys; print(json.load(open(sys.argv[1]))["花生"]["栽培技术"]["选地整地"][:300])' "$store" 2>&1)"
for _ in $(seq 1 300); do [ "$(visible Corvane | grep -cx "$editor")" -eq 0 ] && break; sleep 0.1; done
wait_for Corvane 1
"$wm_close" "$(visible Corvane | head -1)"
for _ in $(seq 1 150); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the program did not end when its start window closed"
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status"
echo "end-to-end run passed"
