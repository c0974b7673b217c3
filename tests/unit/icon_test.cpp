#include "platform/icon.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

namespace {
const std::filesystem::path kIcon = std::filesystem::path(TESMIR_TEST_DATA) / "icon.ico";
}

TEST(Icon, ReadsPngAndBitmapEntriesLargestFirst) {
    std::string bytes = testing_support::read_text(kIcon);
    auto images = platform::read_icon(bytes);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].width, 48);
    EXPECT_EQ(images[0].png.substr(1, 3), "PNG");
    EXPECT_TRUE(images[0].rgba.empty());

    // The bitmap's rows run bottom to top in BGRA: the top-left pixel is blue, the bottom-right green.
    const auto& bmp = images[1];
    EXPECT_EQ(bmp.width, 2);
    EXPECT_EQ(bmp.height, 2);
    ASSERT_EQ(bmp.rgba.size(), 16u);
    EXPECT_EQ(std::vector<int>(bmp.rgba.begin(), bmp.rgba.begin() + 4), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(std::vector<int>(bmp.rgba.begin() + 4, bmp.rgba.begin() + 8), (std::vector<int>{255, 255, 255, 128}));
    EXPECT_EQ(std::vector<int>(bmp.rgba.begin() + 12, bmp.rgba.end()), (std::vector<int>{0, 255, 0, 255}));
}

TEST(Icon, DamagedFilesGiveNoImagesAndNeverReadOutOfBounds) {
    std::string good = testing_support::read_text(kIcon);
    EXPECT_TRUE(platform::read_icon("").empty());
    EXPECT_TRUE(platform::read_icon("not an icon at all").empty());
    // Every truncation of a good file stays within its bytes.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        SCOPED_TRACE(n);
        auto images = platform::read_icon(std::string_view(good).substr(0, n));
        for (const auto& i : images) EXPECT_TRUE(!i.png.empty() || i.rgba.size() == std::size_t(i.width) * i.height * 4);
    }
    // An entry claiming more data than the file holds is skipped.
    std::string lying = good;
    lying[6 + 8] = '\xff';
    lying[6 + 9] = '\xff';
    lying[6 + 10] = '\xff';
    EXPECT_EQ(platform::read_icon(lying).size(), 1u);
}
