#include "ui/drop_down.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
    const char* what;
    platform::ScreenArea area;
    ui::DropDownBox box;
    std::optional<ui::DropDownPlace> place;
};

}  // namespace

// Rows of 50 pixels and 4 of borders: seven rows take 354.
TEST(DropDownPlace, BelowAboveOrCutOnTheSideWithMoreRoomAlwaysInsideTheArea) {
    const platform::ScreenArea screen{0, 0, 1000, 800};
    const Case cases[] = {
        {"room below", screen, {100, 100, 300, 40, 7, 50, 4}, ui::DropDownPlace{100, 140, 300, 354, 7}},
        {"exactly room below", screen, {100, 406, 300, 40, 7, 50, 4}, ui::DropDownPlace{100, 446, 300, 354, 7}},
        {"room above only", screen, {100, 600, 300, 40, 7, 50, 4}, ui::DropDownPlace{100, 246, 300, 354, 7}},
        {"exactly room above", {0, 0, 1000, 700}, {100, 354, 300, 40, 7, 50, 4}, ui::DropDownPlace{100, 0, 300, 354, 7}},
        // The start window's crop list at 125 % on a 1366 × 768 screen, which the toolkit put at y = −40.
        {"the crop list on a small screen", {0, 0, 1366, 768}, {500, 454, 400, 62, 7, 70, 4},
         ui::DropDownPlace{500, 30, 400, 424, 6}},
        {"cut below", {0, 0, 1000, 500}, {100, 200, 300, 40, 7, 50, 4}, ui::DropDownPlace{100, 240, 300, 254, 5}},
        {"cut above", {0, 0, 1000, 500}, {100, 260, 300, 40, 7, 50, 4}, ui::DropDownPlace{100, 6, 300, 254, 5}},
        {"equal room goes below", {0, 0, 1000, 440}, {100, 200, 300, 40, 7, 50, 4}, ui::DropDownPlace{100, 240, 300, 154, 3}},
        {"not one row fits: over the box", {0, 0, 1000, 80}, {100, 20, 300, 40, 7, 50, 4}, ui::DropDownPlace{100, 26, 300, 54, 1}},
        {"a panel above: the area's top", {0, 30, 1000, 770}, {100, 300, 300, 40, 7, 100, 4},
         ui::DropDownPlace{100, 340, 300, 404, 4}},
        {"past the right edge", screen, {900, 100, 300, 40, 7, 50, 4}, ui::DropDownPlace{700, 140, 300, 354, 7}},
        {"wider than the area", screen, {0, 100, 1200, 40, 7, 50, 4}, ui::DropDownPlace{0, 140, 1000, 354, 7}},
        {"an area not at the origin", {-1000, 0, 1000, 800}, {-1100 + 150, 600, 300, 40, 7, 50, 4},
         ui::DropDownPlace{-950, 246, 300, 354, 7}},
        {"a box on another monitor", screen, {1200, 100, 300, 40, 7, 50, 4}, std::nullopt},
        {"a box above the area", {0, 30, 1000, 770}, {100, 10, 300, 40, 7, 50, 4}, std::nullopt},
        {"an empty list", screen, {100, 100, 300, 40, 0, 50, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ui::DropDownPlace> got = ui::place_drop_down(c.box, c.area);
        ASSERT_EQ(got.has_value(), c.place.has_value());
        if (!got) continue;
        EXPECT_EQ(got->x, c.place->x);
        EXPECT_EQ(got->y, c.place->y);
        EXPECT_EQ(got->width, c.place->width);
        EXPECT_EQ(got->height, c.place->height);
        EXPECT_EQ(got->rows, c.place->rows);
    }
}
