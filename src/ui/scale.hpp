// The windows' pixel sizes on displays of any scaling.
//
// Every size the windows give in pixels (window sizes, paddings, minimum widths, offsets) is a
// size at 96 DPI, 100 % scaling. On a display set to 125 % or 150 % the fonts grow with the
// scaling, so those sizes grow with it too, and the font rules that follow a window's width read
// that width in 96-DPI pixels: a window then shows the same point sizes in the same proportions.
#pragma once

#include "tk/platform/display.hpp"

#include <optional>
#include <string>

namespace ui {

// The scale for a display whose fonts get `dpi` dots per inch: the next quarter step up (the
// scalings desktops offer: 1.25, 1.5, 1.75, ...) with a little tolerance, so the windows never
// come out smaller than their fonts need; never below 1 (a display under 96 DPI draws smaller
// fonts in the same room), and 1 when the DPI is unknown (0).
double scale_for_dpi(double dpi);

// `size` 96-DPI pixels on the display, and back (rounded to the nearest pixel).
int scaled(int size, double scale);
int unscaled(int pixels, double scale);

struct Placement {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    // "{W}x{H}+{X}+{Y}"
    std::string geometry() const;
};

// Room for what the window manager adds around a window (title bar, borders) and a menu bar, in
// 96-DPI pixels: about this much on Windows 10 and the usual X11 desktops.
inline constexpr int kFrameWidth = 16;
inline constexpr int kFrameHeight = 64;

// Where a window `width`×`height` pixels (already scaled) goes: centred on the screen, offsets
// truncated toward zero, as the windows always were; a window that would not fit the work area
// (the screen less taskbar and panels) with its frame (`frame_width`×`frame_height`: title bar,
// borders, menu) is made smaller with its proportions kept, and moved into the work area.
Placement place_window(int width, int height, int screen_width, int screen_height,
                       const std::optional<platform::ScreenArea>& work_area, int frame_width, int frame_height);

}  // namespace ui
