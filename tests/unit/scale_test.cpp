// The windows' sizes on scaled displays: the scale read from the fonts' DPI, and where a window
// goes on a screen with a work area smaller than the window.
#include "ui/scale.hpp"

#include <gtest/gtest.h>

#include <optional>

using platform::ScreenArea;
using ui::place_window;

TEST(Scale, FollowsTheDesktopsScalingAndNeverShrinksTheWindows) {
    const std::pair<double, double> cases[] = {
        {0, 1.0},   {72, 1.0},   {96, 1.0},    {99.8, 1.0}, {100, 1.0},  {110, 1.25}, {120, 1.25},
        {121, 1.25}, {132, 1.5}, {144, 1.5}, {168, 1.75}, {192, 2.0}, {288, 3.0},
    };
    for (auto [dpi, scale] : cases) {
        SCOPED_TRACE(dpi);
        EXPECT_EQ(ui::scale_for_dpi(dpi), scale);
    }
    EXPECT_EQ(ui::scaled(455, 1.5), 683);
    EXPECT_EQ(ui::scaled(860, 1.25), 1075);
    EXPECT_EQ(ui::unscaled(1350, 1.5), 900);
    EXPECT_EQ(ui::unscaled(1075, 1.25), 860);
}

// With room to spare a window is exactly where it always was: centred on the screen.
TEST(Scale, AWindowWithRoomIsCentredAsBefore) {
    const std::optional<ScreenArea> areas[] = {std::nullopt, ScreenArea{0, 0, 1280, 984}, ScreenArea{0, 32, 1280, 992}};
    for (const auto& area : areas) {
        EXPECT_EQ(place_window(900, 455, 1280, 1024, area, 16, 64).geometry(), "900x455+190+284");
        EXPECT_EQ(place_window(1500, 300, 1000, 800, std::nullopt, 16, 64).geometry(), "984x196+8+302");
    }
}

// Too large for the work area with its frame: smaller with its proportions kept, and wholly inside.
TEST(Scale, AWindowTooLargeForTheWorkAreaIsReducedToFitIt) {
    struct Case {
        const char* what;
        int width, height, screen_width, screen_height;
        ScreenArea area;
    };
    const Case cases[] = {
        {"1366×768 at 150 %, taskbar below", 1500, 675, 1366, 768, {0, 0, 1366, 720}},
        {"1366×768 at 125 %, guidance", 1125, 569, 1366, 768, {0, 0, 1366, 728}},
        {"1366×768 at 150 %, guidance", 1350, 683, 1366, 768, {0, 0, 1366, 720}},
        {"1920×1080 at 150 %, content", 1500, 675, 1920, 1080, {0, 0, 1920, 1032}},
        {"a panel on top", 1000, 700, 1024, 768, {0, 40, 1024, 728}},
        {"a dock on the left", 1200, 500, 1280, 800, {80, 0, 1200, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int frame_width = 24, frame_height = 96;
        const ui::Placement p = place_window(c.width, c.height, c.screen_width, c.screen_height, c.area, frame_width,
                                             frame_height);
        EXPECT_GE(p.x, c.area.x);
        EXPECT_GE(p.y, c.area.y);
        EXPECT_LE(p.x + p.width + frame_width, c.area.x + c.area.width);
        EXPECT_LE(p.y + p.height + frame_height, c.area.y + c.area.height);
        // The proportions the font rules rely on, to a pixel.
        EXPECT_NEAR(static_cast<double>(p.width) / p.height, static_cast<double>(c.width) / c.height, 0.01);
        // Only as much smaller as it must be: unchanged when it fits, else touching one edge.
        if (c.width + frame_width <= c.area.width && c.height + frame_height <= c.area.height) {
            EXPECT_EQ(p.width, c.width);
            EXPECT_EQ(p.height, c.height);
        } else {
            EXPECT_TRUE(p.width + frame_width >= c.area.width - 1 || p.height + frame_height >= c.area.height - 1);
        }
    }
    // A window that fits keeps its size.
    const ui::Placement fits = place_window(1350, 683, 1920, 1080, ScreenArea{0, 0, 1920, 1032}, 24, 96);
    EXPECT_EQ(fits.width, 1350);
    EXPECT_EQ(fits.height, 683);
}
