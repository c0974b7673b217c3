#include "platform/display.hpp"

#include "platform/windows/win32.hpp"

namespace platform {

double display_dpi(tk::Interp&) {
    // The system DPI, as Windows tells it to this program: the manifest declares the program
    // system-aware, so this is the scaling the user set (Tk draws its fonts at the same figure).
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 0;
}

std::optional<ScreenArea> work_area(tk::Interp&) {
    // The primary monitor less the taskbar, in the same pixels as the program's windows.
    RECT r{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) return std::nullopt;
    ScreenArea a{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                 static_cast<int>(r.bottom - r.top)};
    if (a.width <= 0 || a.height <= 0) return std::nullopt;
    return a;
}

}  // namespace platform
