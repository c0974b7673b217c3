// Composite widgets the windows share.
#pragma once

#include "tk/tk.hpp"

#include <string>

namespace tk {

// A text widget with a vertical scroll bar beside it, both packed into a new classic frame at
// `frame` (the frame is what a caller packs or adds to a paned window). Returns the text widget.
std::string scrolled_text(Interp& interp, const std::string& frame, const Words& text_options);

// Whether a window of that path exists. A window can go while a modal dialog is open (its close
// button still works), so code that goes on after a dialog asks this first.
bool window_exists(Interp& interp, const std::string& path);

// Gives the drop-down list of the themed combobox `combobox` the box's own font each time the list
// is posted (its -postcommand), so that a box drawn in a large font never opens a list in the
// toolkit's small one. The returned command must live as long as the box.
Command list_font_follows_box(Interp& interp, const std::string& combobox);

// The same once, now: the list (created when it does not exist yet) takes the box's current font.
void match_list_font(Interp& interp, const std::string& combobox);

}  // namespace tk
