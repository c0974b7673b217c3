#include "platform/pictures.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path kPictures = std::filesystem::path(TESMIR_TEST_DATA) / "pictures";

}  // namespace

TEST(Pictures, SizesAreUprightWithTheirOrientationApplied) {
    ASSERT_TRUE(platform::pictures_available());
    struct Case {
        const char* file;
        int width, height;
    } cases[] = {{"wide.jpg", 800, 400}, {"tall.jpg", 400, 800}, {"square.jpg", 600, 600},
                 {"small.png", 100, 50}, {"rotated.jpg", 200, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        platform::PictureSource source;
        auto size = source.size(kPictures / c.file);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
}

TEST(Pictures, RendersExactlyTheAskedSizeAgainAndAgain) {
    platform::PictureSource source;
    const auto file = kPictures / "wide.jpg";
    for (auto [w, h] : {std::pair{500, 250}, {300, 150}, {900, 450}, {1, 1}, {1600, 800}, {500, 250}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto pixels = source.render(file, w, h);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->width, w);
        EXPECT_EQ(pixels->height, h);
        ASSERT_EQ(pixels->rgba.size(), static_cast<std::size_t>(w) * h * 4);
        // The gradient runs from red at the top to blue at the bottom, fully opaque.
        const auto* top = &pixels->rgba[0];
        const auto* bottom = &pixels->rgba[(static_cast<std::size_t>(h) - 1) * w * 4];
        EXPECT_EQ(top[3], 255);
        if (h > 1) {
            EXPECT_GT(top[0], top[2]);
            EXPECT_GT(bottom[2], bottom[0]);
        }
    }
}

TEST(Pictures, PhonePhotosStandUpright) {
    // Stored 300 × 200 with the EXIF orientation "rotate 90°": the gradient's blue top ends up on
    // the right-hand side, its white bottom on the left.
    platform::PictureSource source;
    auto pixels = source.render(kPictures / "rotated.jpg", 20, 30);
    ASSERT_TRUE(pixels);
    const auto at = [&](int x, int y) { return &pixels->rgba[(static_cast<std::size_t>(y) * 20 + x) * 4]; };
    EXPECT_GT(at(0, 15)[0], at(19, 15)[0] + 100);
}

TEST(Pictures, WhatIsNotAPictureGivesNothing) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir / "folder.jpg");
    const std::filesystem::path files[] = {kPictures / "truncated.jpg", kPictures / "text.jpg", kPictures / "empty.jpg",
                                           kPictures / "huge.png",      dir / "folder.jpg",       dir / "missing.jpg"};
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        platform::PictureSource source;
        EXPECT_FALSE(source.size(file) && source.render(file, 50, 50));
    }
    platform::PictureSource source;
    EXPECT_FALSE(source.render(kPictures / "wide.jpg", 0, 10));
}

TEST(Pictures, AChangedFileIsDecodedAgain) {
    testing_support::TempDir dir;
    const auto file = dir / "p.jpg";
    std::filesystem::copy_file(kPictures / "wide.jpg", file);
    platform::PictureSource source;
    ASSERT_EQ(source.size(file)->width, 800);
    std::filesystem::copy_file(kPictures / "tall.jpg", file, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    ASSERT_EQ(source.size(file)->width, 400);
    EXPECT_TRUE(source.render(file, 150, 300));
}

TEST(Pictures, FileNamesAreTakenLiterally) {
    // Brackets, braces and dollar signs in folder and file names are part of the name.
    testing_support::TempDir dir;
    for (const char* name : {"{p} [q].jpg", "[a].jpg", "b[1].jpg", "$x.jpg", "c[Q=1]", "d.jpg[shrink=2]"}) {
        SCOPED_TRACE(name);
        auto folder = dir / "[exec x] $env(HOME) {b} -x";
        std::filesystem::create_directories(folder);
        auto file = folder / name;
        std::filesystem::copy_file(kPictures / "wide.jpg", file);
        platform::PictureSource source;
        auto size = source.size(file);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 800);
        EXPECT_TRUE(source.render(file, 80, 40));
    }
}

TEST(Pictures, QuickEnlargementIsMarkedAndTheSharpPictureFollows) {
    platform::PictureSource source;
    const auto file = kPictures / "wide.jpg";  // 800 × 400: a 100-wide show decodes at an eighth
    ASSERT_TRUE(source.render(file, 100, 50));
    auto quick = source.render(file, 600, 300, true);
    ASSERT_TRUE(quick);
    EXPECT_FALSE(quick->sharp);
    EXPECT_EQ(quick->width, 600);
    auto sharp = source.render(file, 600, 300);
    ASSERT_TRUE(sharp);
    EXPECT_TRUE(sharp->sharp);
    // Quick pictures are the decoded copy by nearest neighbour: the gradient runs the same way.
    EXPECT_GT(quick->rgba[0], quick->rgba[2]);
    EXPECT_GT(quick->rgba[(299u * 600) * 4 + 2], quick->rgba[(299u * 600) * 4 + 0]);
    // Beyond the file's own size the sharp picture is the full decode enlarged.
    auto bigger = source.render(file, 1600, 800, true);
    ASSERT_TRUE(bigger);
    EXPECT_FALSE(bigger->sharp);
    auto sharp_bigger = source.render(file, 1600, 800);
    ASSERT_TRUE(sharp_bigger);
    EXPECT_TRUE(sharp_bigger->sharp);
    EXPECT_EQ(sharp_bigger->rgba.size(), 1600u * 800 * 4);
}

namespace {

// Lowers the limits for one test and puts the usual ones back.
class Limits {
public:
    explicit Limits(const platform::PictureLimits& lowered) { platform::set_picture_limits(lowered); }
    ~Limits() { platform::set_picture_limits(platform::PictureLimits{}); }
    Limits(const Limits&) = delete;
    Limits& operator=(const Limits&) = delete;
};

}  // namespace

TEST(Pictures, JpegLayoutIsReadFromTheMarkers) {
    struct Case {
        const char* file;
        int stop_after;
        int scans;
        bool progressive;
    } cases[] = {
        {"wide.jpg", 100, 1, false},      {"progressive.jpg", 100, 10, true},
        {"scans.jpg", 1000, 300, true},   {"scans.jpg", 100, 101, true},  // counting stops past the bound
        {"truncated.jpg", 100, 1, false}, {"text.jpg", 100, 0, false},    {"small.png", 100, 0, false},
        {"empty.jpg", 100, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        platform::JpegLayout layout = platform::read_jpeg_layout(kPictures / c.file, c.stop_after);
        EXPECT_EQ(layout.scans, c.scans);
        EXPECT_EQ(layout.progressive, c.progressive);
    }
}

TEST(Pictures, CostlyPicturesAreRefusedFromTheirHeaderWithTheReason) {
    // deep16.png: 64 × 64, 16-bit RGB, interlaced (24,576 bytes to decode);
    // progressive.jpg: 64 × 48, 10 scans (18,432 bytes of coefficients);
    // scans.jpg: 64 × 64, 300 scans.
    const double deep = 64 * 64 * 3 * 2, progressive = 64 * 48 * 3 * 2;
    struct Case {
        const char* file;
        platform::PictureLimits limits;
        const char* reason;  // nothing when shown
    } cases[] = {
        {"scans.jpg", {}, "扫描"},  // refused under the usual limits
        {"progressive.jpg", {}, nullptr},
        {"deep16.png", {}, nullptr},
        {"deep16.png", {250e6, deep - 1, 100}, "内存"},  // a 16-bit sample counts two bytes
        {"deep16.png", {250e6, deep, 100}, nullptr},
        {"progressive.jpg", {250e6, progressive - 1, 100}, "内存"},  // coefficients count two bytes
        {"progressive.jpg", {250e6, progressive, 100}, nullptr},
        {"progressive.jpg", {250e6, 512e6, 9}, "扫描"},
        {"progressive.jpg", {250e6, 512e6, 10}, nullptr},
        {"wide.jpg", {800.0 * 400 - 1, 512e6, 100}, "百万像素"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.reason ? c.reason : "shown"));
        Limits limits(c.limits);
        platform::PictureSource source;
        std::string refusal;
        auto size = source.size(kPictures / c.file, &refusal);
        if (c.reason) {
            EXPECT_FALSE(size);
            EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
            EXPECT_NE(refusal.find(std::string("“") + c.file + "”"), std::string::npos) << refusal;
            EXPECT_FALSE(source.render(kPictures / c.file, 32, 32));
        } else {
            EXPECT_TRUE(size);
            EXPECT_TRUE(refusal.empty()) << refusal;
            EXPECT_TRUE(source.render(kPictures / c.file, 32, 24));
        }
    }
    // A file that is simply not a picture gives no reason.
    platform::PictureSource source;
    std::string refusal;
    EXPECT_FALSE(source.size(kPictures / "text.jpg", &refusal));
    EXPECT_TRUE(refusal.empty());
}

TEST(Pictures, DecodedCopiesAreSharedBetweenSources) {
    platform::forget_decoded_pictures();
    const auto file = kPictures / "square.jpg";
    platform::PictureSource first, second;
    ASSERT_TRUE(first.render(file, 150, 150));
    ASSERT_TRUE(second.render(file, 150, 150));
    ASSERT_TRUE(first.decoded());
    EXPECT_EQ(first.decoded(), second.decoded());  // the second window did not decode the file again
    EXPECT_EQ(first.decoded()->width, 150);  // 600 / 4
    // A larger size needs a larger copy, which the first source then finds too.
    ASSERT_TRUE(second.render(file, 400, 400));
    EXPECT_EQ(second.decoded()->width, 600);
    ASSERT_TRUE(first.render(file, 400, 400));
    EXPECT_EQ(first.decoded(), second.decoded());
}
