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

}  // namespace tk
