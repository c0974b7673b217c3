// Composite widgets the windows share.
#pragma once

#include "tk/tk.hpp"

#include <string>

namespace tk {

// A text widget with a vertical scroll bar beside it, both packed into a new classic frame at
// `frame` (the frame is what a caller packs or adds to a paned window). Returns the text widget.
std::string scrolled_text(Interp& interp, const std::string& frame, const Words& text_options);

}  // namespace tk
