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

std::uint32_t u32_be(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// A PNG's size from its first chunk, which must be the 13-byte header.
bool png_size(std::string_view png, IconImage& out) {
    if (png.size() < 24 || u32_be(png, 8) != 13 || png.substr(12, 4) != "IHDR") return false;
    std::uint32_t width = u32_be(png, 16), height = u32_be(png, 20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return false;
    // Larger than any icon we hand over: kept at a size that says so without overflowing areas.
    out.width = static_cast<int>(std::min<std::uint32_t>(width, 1 << 15));
    out.height = static_cast<int>(std::min<std::uint32_t>(height, 1 << 15));
    return true;
}

}  // namespace

std::size_t icon_property_budget(std::size_t max_request_bytes) {
    if (max_request_bytes == 0) return kIconPropertyValues;
    // ChangeProperty's own fields take 6 values (7 with BIG-REQUESTS); a few more are kept spare.
    const std::size_t header = 16;
    std::size_t values = max_request_bytes / 4;
    return values <= header ? 0 : std::min(kIconPropertyValues, values - header);
}

std::vector<std::size_t> choose_icon_images(const std::vector<IconImage>& images, std::size_t budget) {
    std::vector<std::size_t> order(images.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto area = [&](std::size_t i) { return std::size_t(images[i].width) * std::size_t(images[i].height); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return area(a) > area(b); });

    std::vector<std::size_t> chosen;
    std::size_t used = 0;
    for (std::size_t i : order) {
        const IconImage& image = images[i];
        if (image.width > kIconLargestSide || image.height > kIconLargestSide) continue;
        if (image.width < kIconSmallestSide || image.height < kIconSmallestSide) continue;
        bool seen = std::any_of(chosen.begin(), chosen.end(), [&](std::size_t c) {
            return images[c].width == image.width && images[c].height == image.height;
        });
        if (seen) continue;
        std::size_t cost = 2 + area(i);
        if (cost > budget - used) continue;  // a smaller one further on may still fit
        used += cost;
        chosen.push_back(i);
    }
    return chosen;
}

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
            // The picture is as large as its header says, which is what the toolkit will make of it.
            if (!png_size(data, image)) continue;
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
