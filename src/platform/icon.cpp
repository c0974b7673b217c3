#include "platform/icon.hpp"

#include <algorithm>

namespace platform {

namespace {

std::uint32_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
std::uint32_t u32(std::string_view b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

bool decode_bitmap(std::string_view dib, IconImage& out) {
    if (dib.size() < 40) return false;
    std::uint32_t header = u32(dib, 0);
    auto width = static_cast<std::int32_t>(u32(dib, 4));
    auto height2 = static_cast<std::int32_t>(u32(dib, 8));  // colour and mask stacked
    std::uint32_t bits = u16(dib, 14), compression = u32(dib, 16);
    if (header < 40 || header > dib.size() || bits != 32 || compression != 0) return false;
    if (width <= 0 || width > 1024 || height2 <= 0 || height2 / 2 > 1024) return false;
    int height = height2 / 2;
    std::size_t need = header + static_cast<std::size_t>(width) * height * 4;
    if (need > dib.size()) return false;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Bitmap rows run bottom to top, in blue-green-red-alpha order.
        const char* row = dib.data() + header + static_cast<std::size_t>(height - 1 - y) * width * 4;
        std::uint8_t* dst = &out.rgba[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            dst[x * 4 + 0] = static_cast<std::uint8_t>(row[x * 4 + 2]);
            dst[x * 4 + 1] = static_cast<std::uint8_t>(row[x * 4 + 1]);
            dst[x * 4 + 2] = static_cast<std::uint8_t>(row[x * 4 + 0]);
            dst[x * 4 + 3] = static_cast<std::uint8_t>(row[x * 4 + 3]);
        }
    }
    return true;
}

}  // namespace

std::vector<IconImage> read_icon(std::string_view bytes) {
    std::vector<IconImage> images;
    if (bytes.size() < 6 || u16(bytes, 0) != 0 || u16(bytes, 2) != 1) return images;
    std::size_t count = u16(bytes, 4);
    if (bytes.size() < 6 + count * 16) return images;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t entry = 6 + i * 16;
        int w = static_cast<std::uint8_t>(bytes[entry]), h = static_cast<std::uint8_t>(bytes[entry + 1]);
        std::uint32_t size = u32(bytes, entry + 8), offset = u32(bytes, entry + 12);
        if (offset > bytes.size() || size > bytes.size() - offset || size < 8) continue;
        std::string_view data = bytes.substr(offset, size);
        IconImage image;
        image.width = w == 0 ? 256 : w;
        image.height = h == 0 ? 256 : h;
        if (data.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
            image.png = std::string(data);
        } else if (!decode_bitmap(data, image)) {
            continue;
        }
        images.push_back(std::move(image));
    }
    std::stable_sort(images.begin(), images.end(),
                     [](const IconImage& a, const IconImage& b) { return a.width * a.height > b.width * b.height; });
    return images;
}

}  // namespace platform
