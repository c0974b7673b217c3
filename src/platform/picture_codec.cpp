#include "platform/picture_codec.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::codec {

namespace {

unsigned byte_at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

unsigned be16(std::string_view s, std::size_t i) { return (byte_at(s, i) << 8) | byte_at(s, i + 1); }
unsigned long be32(std::string_view s, std::size_t i) {
    return (static_cast<unsigned long>(be16(s, i)) << 16) | be16(s, i + 2);
}

// The orientation in a TIFF structure (the body of an Exif APP1 segment after "Exif\0\0").
int tiff_orientation(std::string_view tiff) {
    if (tiff.size() < 8) return 1;
    bool little;
    if (tiff.substr(0, 4) == std::string_view("II*\0", 4)) {
        little = true;
    } else if (tiff.substr(0, 4) == std::string_view("MM\0*", 4)) {
        little = false;
    } else {
        return 1;
    }
    auto u16 = [&](std::size_t i) -> unsigned {
        return little ? (byte_at(tiff, i) | (byte_at(tiff, i + 1) << 8)) : be16(tiff, i);
    };
    auto u32 = [&](std::size_t i) -> unsigned long {
        return little ? (u16(i) | (static_cast<unsigned long>(u16(i + 2)) << 16)) : be32(tiff, i);
    };
    const unsigned long ifd = u32(4);
    if (ifd < 8 || ifd + 2 > tiff.size()) return 1;
    const unsigned count = u16(ifd);
    for (unsigned k = 0; k < count; ++k) {
        const std::size_t entry = ifd + 2 + static_cast<std::size_t>(k) * 12;
        if (entry + 12 > tiff.size()) return 1;
        if (u16(entry) != 0x0112) continue;
        const unsigned type = u16(entry + 2);
        unsigned value = 0;
        if (type == 3) {
            value = u16(entry + 8);  // SHORT: in the first two bytes of the value field
        } else if (type == 4) {
            value = static_cast<unsigned>(u32(entry + 8));  // LONG, as some writers put it
        } else {
            return 1;
        }
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace

int jpeg_exif_orientation(std::string_view head) {
    if (head.size() < 4 || byte_at(head, 0) != 0xFF || byte_at(head, 1) != 0xD8) return 1;
    std::size_t i = 2;
    while (i + 4 <= head.size()) {
        if (byte_at(head, i) != 0xFF) return 1;
        const unsigned marker = byte_at(head, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the pixels begin: no EXIF before them
        const unsigned length = be16(head, i + 2);
        if (length < 2) return 1;
        if (marker == 0xE1 && i + 2 + length <= head.size()) {
            std::string_view body = head.substr(i + 4, length - 2);
            if (body.size() >= 6 && body.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
                return tiff_orientation(body.substr(6));
            }
        }
        i += 2 + length;
    }
    return 1;
}

std::optional<HeaderFields> read_header_fields(std::string_view head) {
    HeaderFields out;
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    if (head.size() >= 8 + 8 + 13 && head.substr(0, 8) == kPng && head.substr(12, 4) == "IHDR") {
        out.width = static_cast<int>(std::min<unsigned long>(be32(head, 16), 0x7FFFFFFF));
        out.height = static_cast<int>(std::min<unsigned long>(be32(head, 20), 0x7FFFFFFF));
        const unsigned depth = byte_at(head, 24), colour = byte_at(head, 25);
        int channels = 0;
        switch (colour) {
            case 0: channels = 1; break;
            case 2: channels = 3; break;
            case 3: channels = 4; break;  // a palette becomes RGB, with alpha when it has transparency
            case 4: channels = 2; break;
            case 6: channels = 4; break;
            default: return std::nullopt;
        }
        out.bytes_per_pixel = channels * (depth > 8 ? 2 : 1);
        if (out.width < 1 || out.height < 1) return std::nullopt;
        return out;
    }
    if (head.size() < 4 || byte_at(head, 0) != 0xFF || byte_at(head, 1) != 0xD8 || byte_at(head, 2) != 0xFF) {
        return std::nullopt;
    }
    out.jpeg = true;
    std::size_t i = 2;
    while (i + 4 <= head.size()) {
        if (byte_at(head, i) != 0xFF) return std::nullopt;
        const unsigned marker = byte_at(head, i + 1);
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // no frame header before the pixels
        const unsigned length = be16(head, i + 2);
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || i + 10 > head.size()) return std::nullopt;
            const unsigned precision = byte_at(head, i + 4);
            out.height = static_cast<int>(be16(head, i + 5));
            out.width = static_cast<int>(be16(head, i + 7));
            const unsigned components = byte_at(head, i + 9);
            out.bytes_per_pixel = static_cast<int>(components) * (precision > 8 ? 2 : 1);
            if (out.width < 1 || out.height < 1 || components < 1) return std::nullopt;
            out.orientation = jpeg_exif_orientation(head.substr(0, i));
            return out;
        }
        i += 2 + length;
    }
    return std::nullopt;
}

Pixels orient(const Pixels& stored, int orientation) {
    if (orientation < 2 || orientation > 8) return stored;
    const int w = stored.width, h = stored.height;
    Pixels out;
    out.sharp = stored.sharp;
    out.width = swaps_sides(orientation) ? h : w;
    out.height = swaps_sides(orientation) ? w : h;
    out.rgba.resize(stored.rgba.size());
    const auto* src = reinterpret_cast<const std::uint32_t*>(stored.rgba.data());
    auto* dst = reinterpret_cast<std::uint32_t*>(out.rgba.data());
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;                    // mirrored left to right
                case 3: sx = w - 1 - x, sy = h - 1 - y; break;    // turned half a circle
                case 4: sy = h - 1 - y; break;                    // mirrored top to bottom
                case 5: sx = y, sy = x; break;                    // mirrored along the main diagonal
                case 6: sx = y, sy = h - 1 - x; break;            // to be turned a quarter clockwise
                case 7: sx = w - 1 - y, sy = h - 1 - x; break;    // mirrored along the other diagonal
                case 8: sx = w - 1 - y, sy = x; break;            // to be turned a quarter anticlockwise
            }
            dst[static_cast<std::size_t>(y) * out.width + x] = src[static_cast<std::size_t>(sy) * w + sx];
        }
    }
    return out;
}

namespace {

// The weights by which the samples of a row (or column) of `from` make each of `to`.
struct Taps {
    std::vector<int> first;      // of each output sample
    std::vector<int> count;
    std::vector<float> weights;  // count[i] of them for output i, one after another
    std::vector<std::size_t> offset;
};

Taps taps(int from, int to) {
    Taps t;
    t.first.resize(static_cast<std::size_t>(to));
    t.count.resize(static_cast<std::size_t>(to));
    t.offset.resize(static_cast<std::size_t>(to));
    const double ratio = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        t.offset[static_cast<std::size_t>(i)] = t.weights.size();
        if (ratio > 1) {
            // Smaller: the average over the span of source samples this one covers.
            const double lo = i * ratio, hi = (i + 1) * ratio;
            const int a = static_cast<int>(std::floor(lo));
            const int b = std::min(from, static_cast<int>(std::ceil(hi)));
            t.first[static_cast<std::size_t>(i)] = a;
            t.count[static_cast<std::size_t>(i)] = b - a;
            for (int s = a; s < b; ++s) {
                const double cover = std::min<double>(s + 1, hi) - std::max<double>(s, lo);
                t.weights.push_back(static_cast<float>(cover / ratio));
            }
        } else {
            // Larger (or the same): between the two nearest source samples, centres aligned.
            const double centre = std::clamp((i + 0.5) * ratio - 0.5, 0.0, static_cast<double>(from - 1));
            const int a = static_cast<int>(std::floor(centre));
            const int b = std::min(a + 1, from - 1);
            const float f = static_cast<float>(centre - a);
            t.first[static_cast<std::size_t>(i)] = a;
            t.count[static_cast<std::size_t>(i)] = b > a ? 2 : 1;
            t.weights.push_back(b > a ? 1 - f : 1.0f);
            if (b > a) t.weights.push_back(f);
        }
    }
    return t;
}

}  // namespace

Pixels scale(const std::uint8_t* rgba, int from_width, int from_height, int width, int height) {
    Pixels out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const Taps across = taps(from_width, width), down = taps(from_height, height);
    // Rows first, into floating point; then columns.
    std::vector<float> rows(static_cast<std::size_t>(width) * from_height * 4);
    for (int y = 0; y < from_height; ++y) {
        const std::uint8_t* src = rgba + static_cast<std::size_t>(y) * from_width * 4;
        float* dst = &rows[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<std::size_t>(x);
            float sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < across.count[i]; ++k) {
                const float wgt = across.weights[across.offset[i] + static_cast<std::size_t>(k)];
                const std::uint8_t* p = src + static_cast<std::size_t>(across.first[i] + k) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += wgt * p[c];
            }
            for (int c = 0; c < 4; ++c) dst[x * 4 + c] = sum[c];
        }
    }
    for (int y = 0; y < height; ++y) {
        const auto j = static_cast<std::size_t>(y);
        std::uint8_t* dst = &out.rgba[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width * 4; ++x) {
            float sum = 0;
            for (int k = 0; k < down.count[j]; ++k) {
                const float wgt = down.weights[down.offset[j] + static_cast<std::size_t>(k)];
                sum += wgt * rows[static_cast<std::size_t>(down.first[j] + k) * width * 4 + static_cast<std::size_t>(x)];
            }
            dst[x] = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return out;
}

}  // namespace platform::codec
