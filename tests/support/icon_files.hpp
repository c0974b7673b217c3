// Icon files of any size for the tests, built in memory: PNG entries (one-bit grey, stored
// uncompressed) and the .ico directory around them, whose stated sizes may differ from the PNGs'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

namespace icon_detail {

inline void put_be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}
inline void put_le16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}
inline void put_le32(std::string& out, std::uint32_t v) {
    put_le16(out, v & 0xffff);
    put_le16(out, v >> 16);
}

inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void chunk(std::string& png, const std::string& type, const std::string& data) {
    put_be32(png, static_cast<std::uint32_t>(data.size()));
    std::string body = type + data;
    png += body;
    put_be32(png, crc32(body));
}

}  // namespace icon_detail

// A valid PNG of the given size, every pixel black.
inline std::string png_file(int width, int height) {
    using namespace icon_detail;
    std::string header;
    put_be32(header, static_cast<std::uint32_t>(width));
    put_be32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x01\x00\x00\x00\x00", 5);  // one-bit grey, no interlace

    const std::size_t row = 1 + (static_cast<std::size_t>(width) + 7) / 8;  // filter byte, pixels
    const std::string raw(row * static_cast<std::size_t>(height), '\0');
    std::string z = "\x78\x01";  // zlib, deflate blocks stored as they are
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n == raw.size() ? 1 : 0);
        put_le16(z, static_cast<std::uint32_t>(n));
        put_le16(z, static_cast<std::uint32_t>(~n & 0xffff));
        z.append(raw, at, n);
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put_be32(z, b << 16 | a);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

// A 32-bit bitmap entry as icon files hold it (header, colour rows, and the mask's rows).
inline std::string bitmap_entry(int side) {
    using namespace icon_detail;
    std::string dib;
    put_le32(dib, 40);
    put_le32(dib, static_cast<std::uint32_t>(side));
    put_le32(dib, static_cast<std::uint32_t>(2 * side));  // colour and mask stacked
    put_le16(dib, 1);
    put_le16(dib, 32);
    dib += std::string(24, '\0');  // no compression, sizes and colours left to the reader
    dib += std::string(static_cast<std::size_t>(side) * side * 4, '\x80');
    dib += std::string(static_cast<std::size_t>(side) * ((side + 31) / 32 * 4), '\0');
    return dib;
}

struct IconEntry {
    int width, height;  // as the directory states them (256 is written as 0)
    std::string data;
};

inline std::string ico_file(const std::vector<IconEntry>& entries) {
    using namespace icon_detail;
    std::string ico;
    put_le16(ico, 0);
    put_le16(ico, 1);
    put_le16(ico, static_cast<std::uint32_t>(entries.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const auto& e : entries) {
        ico += static_cast<char>(e.width & 0xff);
        ico += static_cast<char>(e.height & 0xff);
        ico += std::string("\0\0", 2);  // no palette, reserved
        put_le16(ico, 1);               // planes
        put_le16(ico, 32);              // bits per pixel
        put_le32(ico, static_cast<std::uint32_t>(e.data.size()));
        put_le32(ico, offset);
        offset += static_cast<std::uint32_t>(e.data.size());
    }
    for (const auto& e : entries) ico += e.data;
    return ico;
}

// An icon of PNG entries, each stated in the directory at its own size.
inline std::string png_icon(const std::vector<int>& sides) {
    std::vector<IconEntry> entries;
    for (int side : sides) entries.push_back({side, side, png_file(side, side)});
    return ico_file(entries);
}

}  // namespace testing_support
