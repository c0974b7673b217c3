// What the display gives the program's windows: the dots per inch their fonts are drawn at (96 at
// 100 % scaling, 120 at 125 %, 144 at 150 %) and the part of the screen windows may take.
#pragma once

#include <optional>

namespace tk {
class Interp;
}

namespace platform {

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The dots per inch of the program's fonts on the display, as the system gives them to this
// program (Windows: the system DPI a system-aware program is told; X11: what the fonts really
// get, which follows the desktop's Xft.dpi). 0 when it cannot be told.
double display_dpi(tk::Interp& tk);

// The screen less the taskbar, panels and docks, in pixels; none when the system does not say.
std::optional<ScreenArea> work_area(tk::Interp& tk);

}  // namespace platform
