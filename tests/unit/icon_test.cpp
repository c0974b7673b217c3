#include "platform/icon.hpp"

#include "icon_files.hpp"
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

TEST(Icon, APngEntryHasTheSizeOfItsOwnHeader) {
    using testing_support::IconEntry;
    using testing_support::png_file;
    std::string huge = png_file(2048, 2048);
    std::string no_header = png_file(16, 16);
    no_header.replace(12, 4, "IHDX");
    auto images = platform::read_icon(testing_support::ico_file({
        {16, 16, huge},       // small in the directory, large in truth
        {0, 0, png_file(24, 24)},  // 256 in the directory
        {32, 32, no_header},  // not a PNG we could show: left out
    }));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].width, 2048);
    EXPECT_EQ(images[0].height, 2048);
    EXPECT_EQ(images[1].width, 24);
    EXPECT_EQ(images[1].height, 24);
}

namespace {

std::vector<platform::IconImage> sized(const std::vector<std::pair<int, int>>& sizes) {
    std::vector<platform::IconImage> images;
    for (auto [w, h] : sizes) images.push_back({w, h, "png", {}});
    return images;
}

std::vector<std::pair<int, int>> chosen_sizes(const std::vector<platform::IconImage>& images, std::size_t budget) {
    std::vector<std::pair<int, int>> out;
    for (std::size_t i : platform::choose_icon_images(images, budget)) out.push_back({images[i].width, images[i].height});
    return out;
}

using Sizes = std::vector<std::pair<int, int>>;

}  // namespace

TEST(Icon, ChoosesOnePerSizeFrom256DownTo16WithinTheBudget) {
    const std::size_t plenty = platform::kIconPropertyValues;
    struct Case {
        const char* name;
        Sizes sizes;
        std::size_t budget;
        Sizes chosen;
    } cases[] = {
        {"one huge entry", {{2048, 2048}}, plenty, {}},
        {"huge beside usable ones", {{2048, 2048}, {512, 512}, {257, 256}, {256, 256}, {48, 48}}, plenty,
         {{256, 256}, {48, 48}}},
        {"seventy of one size", Sizes(70, {256, 256}), plenty, {{256, 256}}},
        {"too small and too narrow", {{8, 8}, {15, 64}, {16, 16}, {300, 16}}, plenty, {{16, 16}}},
        {"in any order", {{16, 16}, {128, 128}, {32, 32}, {256, 256}}, plenty,
         {{256, 256}, {128, 128}, {32, 32}, {16, 16}}},
        // Without BIG-REQUESTS a 256×256 image is more than one request holds; the smaller ones fit.
        {"a server without BIG-REQUESTS", {{256, 256}, {48, 48}, {32, 32}, {16, 16}},
         platform::icon_property_budget(65535 * 4), {{48, 48}, {32, 32}, {16, 16}}},
        // 2 + width × height values each: one 16×17 leaves room for the 16×16 only, exactly.
        {"skips what does not fit, fills exactly", {{16, 16}, {16, 17}, {17, 16}}, 274 + 258, {{16, 17}, {16, 16}}},
        {"nothing fits", {{16, 16}}, 257, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chosen_sizes(sized(c.sizes), c.budget), c.chosen);
    }

    // Every size from 256 down to 16: the largest first, the property never over the bound.
    Sizes all;
    for (int side = 16; side <= 256; ++side) all.push_back({side, side});
    auto images = sized(all);
    std::size_t values = 0;
    auto chosen = platform::choose_icon_images(images, plenty);
    for (std::size_t i : chosen) values += 2 + std::size_t(images[i].width) * images[i].height;
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(images[chosen[0]].width, 256);
    EXPECT_LE(values, plenty);
    EXPECT_GT(values, plenty - 258);  // filled up with small ones
}

TEST(Icon, TheBudgetFollowsTheServersLongestRequest) {
    // 2 + 256×256 values: within our bound, beyond a server without BIG-REQUESTS.
    EXPECT_GE(platform::kIconPropertyValues, 2u + 256 * 256 + 2 + 48 * 48 + 2 + 32 * 32 + 2 + 16 * 16);
    EXPECT_EQ(platform::icon_property_budget(0), platform::kIconPropertyValues);              // unknown
    EXPECT_EQ(platform::icon_property_budget(4194303u * 4), platform::kIconPropertyValues);  // BIG-REQUESTS
    EXPECT_EQ(platform::icon_property_budget(65535u * 4), 65535u - 16);
    EXPECT_LT(platform::icon_property_budget(65535u * 4), 2u + 256 * 256);
    EXPECT_EQ(platform::icon_property_budget(40), 0u);
}

TEST(Icon, TheShippedIconIsHandedOverWhole) {
    std::string bytes = testing_support::read_text(std::filesystem::path(TESMIR_RESOURCES) / "tb.ico");
    auto images = platform::read_icon(bytes);
    Sizes chosen;
    for (std::size_t i : platform::choose_icon_images(images, platform::kIconPropertyValues)) {
        chosen.push_back({images[i].width, images[i].height});
    }
    EXPECT_EQ(chosen, (Sizes{{256, 256}, {48, 48}, {32, 32}, {16, 16}}));
}
