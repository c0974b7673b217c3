#include "ui/scale.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

double scale_for_dpi(double dpi) {
    if (!(dpi > 0)) return 1.0;
    // 100 DPI (a screen that reports its own size, such as a virtual one) stays at 1; 110 becomes 1.25.
    const double steps = std::ceil((dpi / 96.0 - 0.05) / 0.25);
    return std::max(1.0, steps * 0.25);
}

int scaled(int size, double scale) { return static_cast<int>(std::lround(size * scale)); }

int unscaled(int pixels, double scale) {
    return scale > 0 ? static_cast<int>(std::lround(pixels / scale)) : pixels;
}

std::string Placement::geometry() const {
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

Placement place_window(int width, int height, int screen_width, int screen_height,
                       const std::optional<platform::ScreenArea>& work_area, int frame_width, int frame_height) {
    const platform::ScreenArea area = work_area ? *work_area : platform::ScreenArea{0, 0, screen_width, screen_height};
    const int room_width = area.width - frame_width, room_height = area.height - frame_height;
    Placement p{width, height, 0, 0};
    if (width > 0 && height > 0 && room_width > 0 && room_height > 0 && (width > room_width || height > room_height)) {
        const double factor = std::min(static_cast<double>(room_width) / width, static_cast<double>(room_height) / height);
        p.width = std::min(room_width, static_cast<int>(width * factor));
        p.height = std::min(room_height, static_cast<int>(height * factor));
    }
    // Integer division truncates toward zero, as the placement rule asks (−30.5 gives −30).
    p.x = (screen_width - p.width) / 2;
    p.y = (screen_height - p.height) / 2;
    if (work_area) {
        // The whole frame inside the work area, its top-left corner first.
        p.x = std::max(area.x, std::min(p.x, area.x + area.width - p.width - frame_width));
        p.y = std::max(area.y, std::min(p.y, area.y + area.height - p.height - frame_height));
    }
    return p;
}

}  // namespace ui
