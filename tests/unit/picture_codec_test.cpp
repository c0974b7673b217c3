#include "platform/picture_codec.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace codec = platform::codec;

namespace {

const std::filesystem::path kPictures = std::filesystem::path(TESMIR_TEST_DATA) / "pictures";

std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A JPEG start with one Exif APP1 segment holding IFD0 with the given entries (12 bytes each, in
// the TIFF's byte order), followed by a frame header of 300 × 200 in three components.
std::string jpeg_with_exif(bool little_endian, const std::string& entries, int count) {
    auto u16 = [&](unsigned v) {
        return little_endian ? std::string{char(v & 0xFF), char(v >> 8)} : std::string{char(v >> 8), char(v & 0xFF)};
    };
    std::string tiff = little_endian ? std::string("II*\0", 4) : std::string("MM\0*", 4);
    tiff += little_endian ? std::string("\x08\0\0\0", 4) : std::string("\0\0\0\x08", 4);
    tiff += u16(static_cast<unsigned>(count)) + entries + std::string(4, '\0');
    std::string body = std::string("Exif\0\0", 6) + tiff;
    std::string out("\xFF\xD8", 2);
    out += "\xFF\xE1";
    out += char((body.size() + 2) >> 8);
    out += char((body.size() + 2) & 0xFF);
    out += body;
    out += std::string("\xFF\xC0\x00\x11\x08\x00\xC8\x01\x2C\x03", 10) + std::string(9, '\x01');
    out += std::string("\xFF\xDA\x00\x02\xFF\xD9", 6);
    return out;
}

// An IFD entry: tag, type, count 1, value in the first bytes of the value field.
std::string entry(bool little, unsigned tag, unsigned type, unsigned value) {
    auto u16 = [&](unsigned v) {
        return little ? std::string{char(v & 0xFF), char(v >> 8)} : std::string{char(v >> 8), char(v & 0xFF)};
    };
    std::string count = little ? std::string("\x01\0\0\0", 4) : std::string("\0\0\0\x01", 4);
    std::string field = type == 4 ? (little ? u16(value) + u16(0) : u16(0) + u16(value)) : u16(value) + u16(0);
    return u16(tag) + u16(type) + count + field;
}

}  // namespace

TEST(ExifOrientation, IsReadInEitherByteOrderAndOutOfRangeMeansUpright) {
    struct Case {
        const char* what;
        bool little;
        std::string entries;
        int count;
        int orientation;
    } cases[] = {
        {"Intel, 6", true, entry(true, 0x0112, 3, 6), 1, 6},
        {"Motorola, 8", false, entry(false, 0x0112, 3, 8), 1, 8},
        {"after another tag", false, entry(false, 0x010F, 3, 1) + entry(false, 0x0112, 3, 3), 2, 3},
        {"as a LONG", true, entry(true, 0x0112, 4, 5), 1, 5},
        {"zero", true, entry(true, 0x0112, 3, 0), 1, 1},
        {"nine", false, entry(false, 0x0112, 3, 9), 1, 1},
        {"no orientation tag", true, entry(true, 0x010F, 3, 6), 1, 1},
        {"entries beyond the segment", true, entry(true, 0x010F, 3, 6), 40, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string jpeg = jpeg_with_exif(c.little, c.entries, c.count);
        EXPECT_EQ(codec::jpeg_exif_orientation(jpeg), c.orientation);
        auto fields = codec::read_header_fields(jpeg);
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->orientation, c.orientation);
        EXPECT_EQ(fields->width, 300);
        EXPECT_EQ(fields->height, 200);
    }
    // Cut short anywhere, nothing is read beyond the bytes given.
    const std::string whole = jpeg_with_exif(true, entry(true, 0x0112, 3, 6), 1);
    for (std::size_t n = 0; n < whole.size(); ++n) {
        int o = codec::jpeg_exif_orientation(std::string_view(whole).substr(0, n));
        EXPECT_TRUE(o == 1 || o == 6) << n;
    }
    EXPECT_EQ(codec::jpeg_exif_orientation(bytes_of(kPictures / "rotated.jpg")), 6);
    EXPECT_EQ(codec::jpeg_exif_orientation(bytes_of(kPictures / "wide.jpg")), 1);
}

TEST(HeaderFields, SizesAndDecodedBytesOfTheTestPictures) {
    struct Case {
        const char* file;
        bool jpeg;
        int width, height, bytes_per_pixel, orientation;
    } cases[] = {
        {"wide.jpg", true, 800, 400, 3, 1},     {"rotated.jpg", true, 300, 200, 3, 6},
        {"progressive.jpg", true, 64, 48, 3, 1}, {"small.png", false, 100, 50, 4, 1},
        {"deep16.png", false, 64, 64, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto fields = codec::read_header_fields(bytes_of(kPictures / c.file));
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->jpeg, c.jpeg);
        EXPECT_EQ(fields->width, c.width);
        EXPECT_EQ(fields->height, c.height);
        EXPECT_EQ(fields->bytes_per_pixel, c.bytes_per_pixel);
        EXPECT_EQ(fields->orientation, c.orientation);
    }
    for (const char* file : {"text.jpg", "empty.jpg"}) {
        EXPECT_FALSE(codec::read_header_fields(bytes_of(kPictures / file))) << file;
    }
}

TEST(Orient, EachOrientationPutsThePixelsWhereTheyAreShown) {
    // Stored 3 × 2, pixels numbered 1–6 row by row:  1 2 3
    //                                                4 5 6
    platform::Pixels stored;
    stored.width = 3;
    stored.height = 2;
    for (std::uint8_t v = 1; v <= 6; ++v) stored.rgba.insert(stored.rgba.end(), {v, 0, 0, 255});
    struct Case {
        int orientation;
        int width, height;
        std::vector<int> shown;
    } cases[] = {
        {1, 3, 2, {1, 2, 3, 4, 5, 6}}, {2, 3, 2, {3, 2, 1, 6, 5, 4}}, {3, 3, 2, {6, 5, 4, 3, 2, 1}},
        {4, 3, 2, {4, 5, 6, 1, 2, 3}}, {5, 2, 3, {1, 4, 2, 5, 3, 6}}, {6, 2, 3, {4, 1, 5, 2, 6, 3}},
        {7, 2, 3, {6, 3, 5, 2, 4, 1}}, {8, 2, 3, {3, 6, 2, 5, 1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        platform::Pixels shown = codec::orient(stored, c.orientation);
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        std::vector<int> values;
        for (std::size_t i = 0; i < shown.rgba.size(); i += 4) values.push_back(shown.rgba[i]);
        EXPECT_EQ(values, c.shown);
    }
}

TEST(Scale, AveragesWhenSmallerInterpolatesWhenLargerKeepsFlatColours) {
    // A 4 × 2 picture: left half black, right half white, all opaque.
    std::vector<std::uint8_t> src;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::uint8_t v = x < 2 ? 0 : 255;
            src.insert(src.end(), {v, v, v, 255});
        }
    }
    platform::Pixels half = codec::scale(src.data(), 4, 2, 2, 1);
    ASSERT_EQ(half.rgba.size(), 8u);
    EXPECT_EQ(half.rgba[0], 0);
    EXPECT_EQ(half.rgba[4], 255);
    platform::Pixels one = codec::scale(src.data(), 4, 2, 1, 1);
    EXPECT_NEAR(one.rgba[0], 128, 1);  // the average of everything
    EXPECT_EQ(one.rgba[3], 255);
    platform::Pixels thirds = codec::scale(src.data(), 4, 2, 3, 1);  // the middle one straddles the edge
    EXPECT_EQ(thirds.rgba[0], 0);
    EXPECT_NEAR(thirds.rgba[4], 128, 1);
    EXPECT_EQ(thirds.rgba[8], 255);
    platform::Pixels wide = codec::scale(src.data(), 4, 2, 8, 4);
    ASSERT_EQ(wide.rgba.size(), 8u * 4 * 4);
    for (int x = 0; x < 8; ++x) {
        const std::uint8_t v = wide.rgba[static_cast<std::size_t>(x) * 4];
        if (x < 3) {
            EXPECT_EQ(v, 0) << x;
        } else if (x > 4) {
            EXPECT_EQ(v, 255) << x;
        }
        if (x > 0) {
            EXPECT_GE(v, wide.rgba[static_cast<std::size_t>(x - 1) * 4]) << x;  // never back and forth
        }
        EXPECT_EQ(wide.rgba[static_cast<std::size_t>(x) * 4 + 3], 255);
    }
}
