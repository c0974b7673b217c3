// Picture handling the same on every system: what a picture may cost, the decoded copies shared by
// the picture areas, quick previews. The decoder itself is behind picture_backend.hpp.
#include "platform/pictures.hpp"

#include "platform/picture_cache.hpp"

#include "platform/files.hpp"
#include "platform/picture_backend.hpp"
#include "platform/picture_codec.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>

namespace platform {

namespace {

struct FileIdentity {
    std::filesystem::path path;
    long long size = -1;
    long long mtime = -1;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identity_of(const std::filesystem::path& file) {
    const std::optional<FileStamp> stamp = file_stamp(file);
    if (!stamp || stamp->size == 0) return std::nullopt;
    return FileIdentity{file, static_cast<long long>(stamp->size), stamp->changed};
}

std::mutex g_limits_mutex;
PictureLimits g_limits;

// What a file's header said: its upright size, or why it is not shown.
struct Header {
    bool ok = false;
    PictureSize upright;
    picture_backend::Probe probe;
    std::string refusal;  // empty for a file that is simply not a picture
};

// Headers and decoded copies shared by every picture area of the process. A copy in use by a
// picture area stays alive through its own reference whatever the cache drops.
class Shared {
public:
    std::optional<Header> header(const FileIdentity& id) {
        std::lock_guard lock(mutex_);
        for (auto it = headers_.begin(); it != headers_.end(); ++it) {
            if (it->first == id) {
                headers_.splice(headers_.begin(), headers_, it);
                return it->second;
            }
        }
        return std::nullopt;
    }
    // What was learnt before the cache was last cleared (under other limits, or before the
    // picture was to be forgotten) is not added: `since` is the generation it was learnt in.
    std::uint64_t generation() {
        std::lock_guard lock(mutex_);
        return generation_;
    }
    void add_header(const FileIdentity& id, const Header& h, std::uint64_t since) {
        std::lock_guard lock(mutex_);
        if (since != generation_) return;
        headers_.emplace_front(id, h);
        if (headers_.size() > kMaxHeaders) headers_.pop_back();
    }
    // The smallest copy of the file that covers width × height, or one decoded at the file's own
    // size (as sharp as the file gets).
    std::shared_ptr<const DecodedPicture> copy(const FileIdentity& id, int width, int height) {
        std::lock_guard lock(mutex_);
        auto best = copies_.end();
        for (auto it = copies_.begin(); it != copies_.end(); ++it) {
            const DecodedPicture& c = *it->second;
            if (!(it->first == id)) continue;
            if (c.scaled) continue;
            bool fits = (c.width >= width && c.height >= height) || c.width >= c.upright.width;
            if (fits && (best == copies_.end() || c.width < best->second->width)) best = it;
        }
        if (best == copies_.end()) return nullptr;
        copies_.splice(copies_.begin(), copies_, best);
        return copies_.front().second;
    }
    // The picture scaled to exactly width × height for an area, when one was kept.
    std::shared_ptr<const DecodedPicture> scaled(const FileIdentity& id, int width, int height) {
        std::lock_guard lock(mutex_);
        for (auto it = copies_.begin(); it != copies_.end(); ++it) {
            const DecodedPicture& c = *it->second;
            if (!(it->first == id) || !c.scaled || c.width != width || c.height != height) continue;
            copies_.splice(copies_.begin(), copies_, it);
            return copies_.front().second;
        }
        return nullptr;
    }
    void add_copy(const FileIdentity& id, std::shared_ptr<const DecodedPicture> c, std::uint64_t since) {
        std::lock_guard lock(mutex_);
        if (since != generation_) return;
        bytes_ += c->rgba.size();
        copies_.emplace_front(id, std::move(c));
        while (bytes_ > kMaxCopyBytes && copies_.size() > 1) {
            bytes_ -= copies_.back().second->rgba.size();
            copies_.pop_back();
        }
    }
    void clear() {
        std::lock_guard lock(mutex_);
        headers_.clear();
        copies_.clear();
        bytes_ = 0;
        ++generation_;
    }

private:
    static constexpr std::size_t kMaxHeaders = 64;
    // A few pictures at the size of a large window; the newest copy is always kept.
    static constexpr std::size_t kMaxCopyBytes = 96u << 20;
    std::mutex mutex_;
    std::list<std::pair<FileIdentity, Header>> headers_;
    std::list<std::pair<FileIdentity, std::shared_ptr<const DecodedPicture>>> copies_;
    std::size_t bytes_ = 0;
    std::uint64_t generation_ = 0;
};

Shared& shared() {
    static Shared* s = new Shared;  // never destroyed: a decode may still be running at exit
    return *s;
}

std::string megabytes(double bytes) {
    char text[32];
    double mb = bytes / (1024.0 * 1024.0);
    if (mb >= 1024) {
        std::snprintf(text, sizeof text, "%.1f GB", mb / 1024);
    } else {
        std::snprintf(text, sizeof text, "%.0f MB", std::ceil(mb));
    }
    return text;
}

// Reads a new file's header and decides whether it may be decoded.
Header read_header(const FileIdentity& fid) {
    Header out;
    std::optional<picture_backend::Probe> probe = picture_backend::probe(fid.path);
    if (!probe) return out;
    const int w = probe->width, h = probe->height;
    if (w < 1 || h < 1) return out;
    const PictureLimits limits = picture_limits();
    const std::string name = "“" + to_utf8(fid.path.filename()) + "”";
    const std::string dimensions = std::to_string(w) + " × " + std::to_string(h) + " 像素";
    const double pixels = static_cast<double>(w) * h;
    JpegLayout layout;
    if (probe->jpeg) layout = read_jpeg_layout(fid.path, limits.max_jpeg_scans);
    double bytes = pixels * probe->bytes_per_pixel;
    if (layout.progressive) bytes *= 2;  // libjpeg holds every coefficient, two bytes each, until the last scan
    if (pixels > limits.max_pixels) {
        out.refusal = "图片" + name + "太大，没有载入：\n" + dimensions + "，超过上限 " +
                      std::to_string(static_cast<long long>(limits.max_pixels / 1e6)) + " 百万像素。";
        return out;
    }
    if (bytes > limits.max_decode_bytes) {
        out.refusal = "图片" + name + "太大，没有载入：\n" + dimensions + "，解码约需 " + megabytes(bytes) +
                      " 内存，超过上限 " + megabytes(limits.max_decode_bytes) + "。";
        return out;
    }
    if (layout.scans > limits.max_jpeg_scans) {
        out.refusal = "图片" + name + "没有载入：\n这张 JPEG 图片分成了 " + std::to_string(limits.max_jpeg_scans) +
                      " 次以上的扫描，解码会占用很长时间。";
        return out;
    }
    out.ok = true;
    out.probe = *probe;
    out.upright = {w, h};
    return out;
}

}  // namespace

PictureLimits picture_limits() {
    std::lock_guard lock(g_limits_mutex);
    return g_limits;
}

void set_picture_limits(const PictureLimits& limits) {
    {
        std::lock_guard lock(g_limits_mutex);
        g_limits = limits;
    }
    shared().clear();  // headers judged under the old limits
}

void forget_decoded_pictures() { shared().clear(); }

JpegLayout read_jpeg_layout(const std::filesystem::path& file, int stop_after) {
    JpegLayout out;
    codec::JpegMarkers markers(file, codec::JpegMarkers::Walk::Whole);
    if (!markers.start()) return out;
    while (std::optional<codec::JpegMarkers::Segment> segment = markers.next()) {
        const unsigned m = segment->marker;
        if (m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE) out.progressive = true;
        if (m == 0xDA && ++out.scans > stop_after) return out;
    }
    return out;
}

bool pictures_available(std::string* reason) { return picture_backend::available(reason); }

std::shared_ptr<const DecodedPicture> ready_picture(const std::filesystem::path& file,
                                                    const std::function<PictureSize(PictureSize upright)>& shown) {
    std::optional<FileIdentity> fid = identity_of(file);
    if (!fid) return nullptr;
    std::optional<Header> header = shared().header(*fid);
    if (!header || !header->ok) return nullptr;
    const PictureSize size = shown(header->upright);
    if (size.width < 1 || size.height < 1) return nullptr;
    return shared().scaled(*fid, size.width, size.height);
}

std::optional<std::string> encode_jpeg(const Pixels& pixels, int quality, std::string* reason) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    if (pixels.width < 1 || pixels.height < 1 ||
        pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4) {
        return fail("图片的像素数据不完整");
    }
    if (pixels.width > kJpegMaxSide || pixels.height > kJpegMaxSide) {
        return fail("图片的边长超过 JPEG 格式所能容纳的 " + std::to_string(kJpegMaxSide) + " 像素");
    }
    std::string why;
    if (!picture_backend::available(&why)) return fail(why);
    const std::size_t count = pixels.rgba.size() / 4;
    std::vector<std::uint8_t> rgb(count * 3);
    const std::uint8_t* from = pixels.rgba.data();
    std::uint8_t* to = rgb.data();
    for (std::size_t i = 0; i < count; ++i, from += 4, to += 3) {
        const unsigned alpha = from[3];
        for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>((from[c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    std::optional<std::string> bytes =
        picture_backend::encode_jpeg(rgb.data(), pixels.width, pixels.height, std::clamp(quality, 1, 100), why);
    if (!bytes) return fail(why.empty() ? "图片编码组件出错" : why);
    return bytes;
}

Pixels DecodedPicture::preview(int to_width, int to_height) const {
    Pixels out;
    out.width = to_width;
    out.height = to_height;
    out.sharp = to_width == width && to_height == height;
    if (out.sharp) {
        out.rgba = rgba;
        return out;
    }
    preview_into(out.rgba, to_width, to_height);
    out.rgba.resize(static_cast<std::size_t>(to_width) * to_height * 4);
    return out;
}

void DecodedPicture::preview_into(std::vector<std::uint8_t>& out, int to_width, int to_height) const {
    const std::size_t bytes = static_cast<std::size_t>(to_width) * to_height * 4;
    if (out.size() < bytes) out.resize(bytes);
    if (to_width == width && to_height == height) {
        std::copy(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(bytes), out.begin());
        return;
    }
    std::vector<int> columns(static_cast<std::size_t>(to_width));
    for (int x = 0; x < to_width; ++x) {
        long long sx = (static_cast<long long>(x) * width + width / 2) / to_width;
        columns[static_cast<std::size_t>(x)] = static_cast<int>(std::min<long long>(sx, width - 1));
    }
    const std::size_t row_bytes = static_cast<std::size_t>(to_width) * 4;
    auto* dst = reinterpret_cast<std::uint32_t*>(out.data());
    const auto* src = reinterpret_cast<const std::uint32_t*>(rgba.data());
    long long last_sy = -1;
    for (int y = 0; y < to_height; ++y) {
        long long sy = std::min<long long>((static_cast<long long>(y) * height + height / 2) / to_height, height - 1);
        if (sy == last_sy) {
            // An enlarged picture repeats rows: the row above is the same.
            std::memcpy(dst, dst - to_width, row_bytes);
        } else {
            const std::uint32_t* row = src + sy * width;
            for (int x = 0; x < to_width; ++x) dst[x] = row[columns[static_cast<std::size_t>(x)]];
            last_sy = sy;
        }
        dst += to_width;
    }
}

struct PictureSource::Impl {
    FileIdentity id;
    Header header;
    // A decoded copy at least as large as the last sharp request; none before one.
    std::shared_ptr<const DecodedPicture> copy;
    bool failed = false;  // the file is known not to decode
    std::uint64_t generation = 0;  // of the shared cache when the file was taken

    // Takes a new file: its header from the shared cache or read now.
    void open(const FileIdentity& fid) {
        id = fid;
        copy.reset();
        failed = false;
        generation = shared().generation();
        if (std::optional<Header> known = shared().header(fid)) {
            header = *known;
        } else {
            header = read_header(fid);
            shared().add_header(fid, header, generation);
        }
    }

    // Decodes the file at the largest power-of-two reduction that still covers width × height;
    // JPEG files are reduced while they are decoded, which is what keeps large photos fast.
    bool decode_covering(int width, int height) {
        const PictureSize upright = header.upright;
        int shrink = 1;
        while (shrink < 8 && upright.width / (shrink * 2) >= width && upright.height / (shrink * 2) >= height) {
            shrink *= 2;
        }
        int dw = std::max(1, static_cast<int>(std::ceil(static_cast<double>(upright.width) / shrink)));
        int dh = std::max(1, static_cast<int>(std::ceil(static_cast<double>(upright.height) / shrink)));
        std::optional<Pixels> pixels = picture_backend::decode(id.path, header.probe, shrink, dw, dh);
        if (!pixels || pixels->width < 1 || pixels->height < 1 ||
            pixels->rgba.size() != static_cast<std::size_t>(pixels->width) * pixels->height * 4) {
            failed = true;
            return false;
        }
        auto made = std::make_shared<DecodedPicture>();
        made->width = pixels->width;
        made->height = pixels->height;
        made->upright = upright;
        made->rgba = std::move(pixels->rgba);
        copy = made;
        shared().add_copy(id, std::move(made), generation);
        return true;
    }
};

PictureSource::PictureSource() : impl_(std::make_unique<Impl>()) {}
PictureSource::~PictureSource() = default;

std::optional<PictureSize> PictureSource::size(const std::filesystem::path& file, std::string* refusal) {
    if (!picture_backend::available(nullptr)) return std::nullopt;
    std::optional<FileIdentity> fid = identity_of(file);
    if (!fid) return std::nullopt;
    if (!(impl_->id == *fid)) impl_->open(*fid);
    if (!impl_->header.ok) {
        if (refusal) *refusal = impl_->header.refusal;
        return std::nullopt;
    }
    if (impl_->failed) return std::nullopt;
    return impl_->header.upright;
}

std::shared_ptr<const DecodedPicture> PictureSource::decoded() const { return impl_->copy; }

std::optional<Pixels> PictureSource::render(const std::filesystem::path& file, int width, int height, bool quick) {
    if (width < 1 || height < 1) return std::nullopt;
    if (!size(file)) return std::nullopt;
    Impl& m = *impl_;
    if (quick && m.copy && (m.copy->width != width || m.copy->height != height)) {
        // A size report while a pane is dragged: the decoded copy resampled by nearest neighbour,
        // a fraction of a millisecond where decoding and scaling cost several; the caller asks for
        // the sharp picture once the reports stop.
        return m.copy->preview(width, height);
    }
    if (!quick) {
        if (std::shared_ptr<const DecodedPicture> ready = shared().scaled(m.id, width, height)) {
            // Made for this size before (in this area, another, or ahead of "下一张"): a copy. The
            // decoded copy behind it, when one is kept, stays the one previews are made from.
            if (!m.copy || m.copy->scaled || m.copy->width < width || m.copy->height < height) {
                std::shared_ptr<const DecodedPicture> known = shared().copy(m.id, width, height);
                m.copy = known ? std::move(known) : ready;
            }
            return ready->preview(width, height);
        }
    }
    const bool other_size = m.copy && m.copy->scaled && (m.copy->width != width || m.copy->height != height);
    if (!m.copy || other_size || m.copy->width < width || m.copy->height < height) {
        // A copy decoded at full size is as sharp as the file gets, whatever the size asked for.
        bool full = m.copy && m.copy->width >= m.header.upright.width;
        if (!full) {
            if (auto known = shared().copy(m.id, width, height)) {
                m.copy = std::move(known);
            } else if (!m.decode_covering(width, height)) {
                return std::nullopt;
            }
        }
    }
    const DecodedPicture& c = *m.copy;
    if (c.width == width && c.height == height) return c.preview(width, height);  // the copy is the picture
    // The decoded copy scaled to the size asked for.
    std::optional<Pixels> out = picture_backend::scale(c, width, height);
    if (!out || out->width != width || out->height != height ||
        out->rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return std::nullopt;
    }
    if (!quick && width < c.upright.width && height < c.upright.height) {
        // Kept for the next time the picture is shown at this size (an area's picture decoded
        // ahead of "下一张"): that is then a copy, no scaling. Only reductions are kept: an
        // enlarged copy would stand for the file's full size.
        auto kept = std::make_shared<DecodedPicture>();
        kept->width = width;
        kept->height = height;
        kept->upright = c.upright;
        kept->rgba = out->rgba;
        kept->scaled = true;
        shared().add_copy(m.id, std::move(kept), m.generation);
    }
    return out;
}

}  // namespace platform
