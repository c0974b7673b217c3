#include "platform/picture_codec.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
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

// The bytes markers are read from: a block of a file at a time, or all of them in memory.
struct JpegMarkers::Source {
    explicit Source(std::string_view bytes)
        : data(reinterpret_cast<const unsigned char*>(bytes.data())), end(bytes.size()) {}
    explicit Source(const std::filesystem::path& path)
        : file(std::make_unique<std::ifstream>(path, std::ios::binary)),
          buffer(std::make_unique<unsigned char[]>(kBlock)),
          data(buffer.get()) {}

    // The next byte, or -1 at the end.
    int next() {
        if (pos == end && !fill()) return -1;
        return data[pos++];
    }
    // Moves past the next 0xFF byte and returns it; -1 at the end.
    int next_ff() {
        for (;;) {
            if (pos < end) {
                const void* hit = std::memchr(data + pos, 0xFF, end - pos);
                if (hit) {
                    pos = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data) + 1;
                    return 0xFF;
                }
                pos = end;
            }
            if (!fill()) return -1;
        }
    }
    void skip(std::size_t n) {
        const std::size_t at_hand = end - pos;
        if (n <= at_hand) {
            pos += n;
            return;
        }
        pos = end;
        if (file) {
            file->seekg(static_cast<std::streamoff>(n - at_hand), std::ios::cur);
            pos = end = 0;
        }
    }
    bool fill() {
        if (!file || !*file) return false;
        file->read(reinterpret_cast<char*>(buffer.get()), kBlock);
        pos = 0;
        end = static_cast<std::size_t>(std::max<std::streamsize>(file->gcount(), 0));
        return end > 0;
    }

    static constexpr std::size_t kBlock = 1 << 16;
    std::unique_ptr<std::ifstream> file;  // none for bytes in memory
    std::unique_ptr<unsigned char[]> buffer;
    const unsigned char* data;
    std::size_t pos = 0, end = 0;
};

JpegMarkers::JpegMarkers(std::string_view bytes, Walk walk) : in_(std::make_unique<Source>(bytes)), walk_(walk) {}
JpegMarkers::JpegMarkers(const std::filesystem::path& file, Walk walk)
    : in_(std::make_unique<Source>(file)), walk_(walk) {}
JpegMarkers::~JpegMarkers() = default;

bool JpegMarkers::start() { return in_->next() == 0xFF && in_->next() == 0xD8; }

std::optional<JpegMarkers::Segment> JpegMarkers::next() {
    in_->skip(body_left_);
    body_left_ = 0;
    int marker = -1;
    if (in_scan_) {
        in_scan_ = false;
        marker = entropy_coded_data_end();
        if (marker < 0) return std::nullopt;
    }
    for (;; marker = -1) {
        if (marker < 0) {
            int b = in_->next();
            if (walk_ == Walk::Header) {
                if (b != 0xFF) return std::nullopt;
            } else {
                while (b >= 0 && b != 0xFF) b = in_->next();  // stray bytes between segments
            }
            while (b == 0xFF) b = in_->next();  // fill bytes
            if (b < 0) return std::nullopt;
            marker = b;
        }
        if (marker == 0xD9) return std::nullopt;                       // end of image
        if (walk_ == Walk::Header && marker == 0xDA) return std::nullopt;  // the pixels begin
        if (walk_ == Walk::Whole && (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))) {
            continue;  // no segment follows
        }
        const int hi = in_->next(), lo = in_->next();
        if (hi < 0 || lo < 0) return std::nullopt;
        const unsigned length = static_cast<unsigned>(hi << 8 | lo);
        if (length < 2) return std::nullopt;
        body_left_ = length - 2;
        in_scan_ = marker == 0xDA;
        return Segment{static_cast<unsigned>(marker), length - 2u};
    }
}

// Entropy-coded data: a 0xFF in it is followed by a stuffed zero or a restart marker; anything
// else is the next marker, which is returned (-1 at the end).
int JpegMarkers::entropy_coded_data_end() {
    for (;;) {
        int b = in_->next_ff();
        if (b < 0) return -1;
        do b = in_->next();
        while (b == 0xFF);
        if (b < 0) return -1;
        if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) continue;
        return b;
    }
}

std::string_view JpegMarkers::body() const {
    const std::size_t at_hand = std::min(body_left_, in_->end - in_->pos);
    return {reinterpret_cast<const char*>(in_->data + in_->pos), at_hand};
}

namespace {

// The orientation an Exif APP1 segment gives, or nothing for any other segment (or one cut short).
std::optional<int> exif_orientation(const JpegMarkers::Segment& segment, std::string_view body) {
    if (segment.marker != 0xE1 || body.size() != segment.length) return std::nullopt;
    if (body.size() < 6 || body.substr(0, 6) != std::string_view("Exif\0\0", 6)) return std::nullopt;
    return tiff_orientation(body.substr(6));
}

bool is_frame_header(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

int jpeg_exif_orientation(std::string_view head) {
    if (head.size() < 4) return 1;
    JpegMarkers markers(head, JpegMarkers::Walk::Header);
    if (!markers.start()) return 1;
    // The first Exif segment before the pixels decides.
    while (std::optional<JpegMarkers::Segment> segment = markers.next()) {
        if (std::optional<int> orientation = exif_orientation(*segment, markers.body())) return *orientation;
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
    if (head.size() < 4 || byte_at(head, 2) != 0xFF) return std::nullopt;
    JpegMarkers markers(head, JpegMarkers::Walk::Header);
    if (!markers.start()) return std::nullopt;
    out.jpeg = true;
    std::optional<int> orientation;  // from the first Exif segment before the frame header
    while (std::optional<JpegMarkers::Segment> segment = markers.next()) {
        if (!orientation) orientation = exif_orientation(*segment, markers.body());
        if (!is_frame_header(segment->marker)) continue;
        const std::string_view frame = markers.body();
        if (segment->length < 6 || frame.size() < 6) return std::nullopt;
        const unsigned precision = byte_at(frame, 0);
        out.height = static_cast<int>(be16(frame, 1));
        out.width = static_cast<int>(be16(frame, 3));
        const unsigned components = byte_at(frame, 5);
        out.bytes_per_pixel = static_cast<int>(components) * (precision > 8 ? 2 : 1);
        if (out.width < 1 || out.height < 1 || components < 1) return std::nullopt;
        out.orientation = orientation.value_or(1);
        return out;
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
