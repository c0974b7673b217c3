#include "platform/pictures.hpp"

#include "platform/files.hpp"

#include <vips/vips.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>

namespace platform {

namespace {

// The libvips functions we use, resolved at run time.
struct Vips {
    int (*init)(const char*);
    void (*block_untrusted_set)(gboolean);
    void (*cache_set_max)(int);
    VipsSource* (*source_new_from_descriptor)(int);
    VipsImage* (*image_new_from_source)(VipsSource*, const char*, ...);
    int (*image_get_width)(const VipsImage*);
    int (*image_get_height)(const VipsImage*);
    int (*image_get_bands)(const VipsImage*);
    VipsBandFormat (*image_get_format)(const VipsImage*);
    VipsInterpretation (*image_get_interpretation)(const VipsImage*);
    gboolean (*image_get_orientation_swap)(VipsImage*);
    int (*thumbnail_source)(VipsSource*, VipsImage**, int, ...);
    int (*jpegload_source)(VipsSource*, VipsImage**, ...);
    int (*resize)(VipsImage*, VipsImage**, double, ...);
    VipsImage* (*image_new_from_memory)(const void*, size_t, int, int, int, VipsBandFormat);
    int (*colourspace)(VipsImage*, VipsImage**, VipsInterpretation, ...);
    int (*cast_uchar)(VipsImage*, VipsImage**, ...);
    int (*bandjoin_const1)(VipsImage*, VipsImage**, double, ...);
    void* (*image_write_to_memory)(VipsImage*, size_t*);
    const char* (*error_buffer)();
    void (*error_clear)();
    void (*object_unref)(gpointer);
    void (*free)(gpointer);
};

struct Loaded {
    bool ok = false;
    std::string reason;
    Vips f{};
};

template <class F>
bool resolve(void* handle, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(handle, name));
    return fn != nullptr;
}

const Loaded& vips() {
    static const Loaded loaded = [] {
        Loaded l;
        void* h = dlopen("libvips.so.42", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* e = dlerror();
            l.reason = std::string("无法载入图片解码库 libvips：") + (e ? e : "");
            return l;
        }
        Vips& f = l.f;
        bool ok = resolve(h, "vips_init", f.init) && resolve(h, "vips_cache_set_max", f.cache_set_max) &&
                  resolve(h, "vips_source_new_from_descriptor", f.source_new_from_descriptor) &&
                  resolve(h, "vips_image_new_from_source", f.image_new_from_source) &&
                  resolve(h, "vips_image_get_width", f.image_get_width) &&
                  resolve(h, "vips_image_get_height", f.image_get_height) &&
                  resolve(h, "vips_image_get_bands", f.image_get_bands) &&
                  resolve(h, "vips_image_get_format", f.image_get_format) &&
                  resolve(h, "vips_image_get_interpretation", f.image_get_interpretation) &&
                  resolve(h, "vips_image_get_orientation_swap", f.image_get_orientation_swap) &&
                  resolve(h, "vips_thumbnail_source", f.thumbnail_source) &&
                  resolve(h, "vips_jpegload_source", f.jpegload_source) && resolve(h, "vips_resize", f.resize) &&
                  resolve(h, "vips_image_new_from_memory", f.image_new_from_memory) &&
                  resolve(h, "vips_colourspace", f.colourspace) && resolve(h, "vips_cast_uchar", f.cast_uchar) &&
                  resolve(h, "vips_bandjoin_const1", f.bandjoin_const1) &&
                  resolve(h, "vips_image_write_to_memory", f.image_write_to_memory) &&
                  resolve(h, "vips_error_buffer", f.error_buffer) && resolve(h, "vips_error_clear", f.error_clear) &&
                  resolve(h, "g_object_unref", f.object_unref) && resolve(h, "g_free", f.free);
        if (!ok) {
            l.reason = "图片解码库 libvips 的版本不合适";
            return l;
        }
        resolve(h, "vips_block_untrusted_set", f.block_untrusted_set);
        if (f.init("tesmir") != 0) {
            l.reason = std::string("图片解码库 libvips 初始化失败：") + f.error_buffer();
            return l;
        }
        // Loaders not hardened against hostile files stay off; our own copy replaces vips' cache.
        if (f.block_untrusted_set) f.block_untrusted_set(TRUE);
        f.cache_set_max(0);
        l.ok = true;
        return l;
    }();
    return loaded;
}

// Owns one reference to a VipsImage.
class Image {
public:
    Image() = default;
    explicit Image(VipsImage* p) : p_(p) {}
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Image& operator=(Image&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    ~Image() { reset(); }
    void reset() {
        if (p_) vips().f.object_unref(p_);
        p_ = nullptr;
    }
    VipsImage* get() const { return p_; }
    VipsImage** out() {
        reset();
        return &p_;
    }
    explicit operator bool() const { return p_ != nullptr; }

private:
    VipsImage* p_ = nullptr;
};

// The file opened by us and handed to vips as a source: vips never parses the name, so brackets
// in it (which vips would read as load options) are just part of the name.
class Source {
public:
    explicit Source(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        unsigned char magic[3] = {};
        jpeg_ = ::pread(fd, magic, 3, 0) == 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
        p_ = vips().f.source_new_from_descriptor(fd);  // takes its own copy of the descriptor
        ::close(fd);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source() {
        if (p_) vips().f.object_unref(p_);
    }
    VipsSource* get() const { return p_; }
    bool jpeg() const { return jpeg_; }

private:
    VipsSource* p_ = nullptr;
    bool jpeg_ = false;
};

struct FileIdentity {
    std::string path;
    long long size = -1;
    long long mtime_ns = -1;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identity_of(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return std::nullopt;
    return FileIdentity{file.string(), static_cast<long long>(st.st_size),
                        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

std::mutex g_limits_mutex;
PictureLimits g_limits;

// What a file's header said: its upright size, or why it is not shown.
struct Header {
    bool ok = false;
    PictureSize upright;
    bool jpeg = false;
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
    void add_header(const FileIdentity& id, const Header& h) {
        std::lock_guard lock(mutex_);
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
            bool fits = (c.width >= width && c.height >= height) || c.width >= c.upright.width;
            if (fits && (best == copies_.end() || c.width < best->second->width)) best = it;
        }
        if (best == copies_.end()) return nullptr;
        copies_.splice(copies_.begin(), copies_, best);
        return copies_.front().second;
    }
    void add_copy(const FileIdentity& id, std::shared_ptr<const DecodedPicture> c) {
        std::lock_guard lock(mutex_);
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
    }

private:
    static constexpr std::size_t kMaxHeaders = 64;
    // A few pictures at the size of a large window; the newest copy is always kept.
    static constexpr std::size_t kMaxCopyBytes = 96u << 20;
    std::mutex mutex_;
    std::list<std::pair<FileIdentity, Header>> headers_;
    std::list<std::pair<FileIdentity, std::shared_ptr<const DecodedPicture>>> copies_;
    std::size_t bytes_ = 0;
};

Shared& shared() {
    static Shared* s = new Shared;  // never destroyed: a decode may still be running at exit
    return *s;
}

int sample_bytes(VipsBandFormat format) {
    switch (format) {
        case VIPS_FORMAT_UCHAR:
        case VIPS_FORMAT_CHAR: return 1;
        case VIPS_FORMAT_USHORT:
        case VIPS_FORMAT_SHORT: return 2;
        case VIPS_FORMAT_UINT:
        case VIPS_FORMAT_INT:
        case VIPS_FORMAT_FLOAT: return 4;
        case VIPS_FORMAT_COMPLEX:
        case VIPS_FORMAT_DOUBLE: return 8;
        case VIPS_FORMAT_DPCOMPLEX: return 16;
        default: return 8;
    }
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
    const Vips& f = vips().f;
    Header out;
    Source source(fid.path);
    if (!source.get()) {
        f.error_clear();
        return out;
    }
    Image header(f.image_new_from_source(source.get(), "", "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
    if (!header) {
        f.error_clear();
        return out;
    }
    int w = f.image_get_width(header.get()), h = f.image_get_height(header.get());
    if (f.image_get_orientation_swap(header.get())) std::swap(w, h);
    if (w < 1 || h < 1) return out;
    const PictureLimits limits = picture_limits();
    const std::string name = "“" + to_utf8(std::filesystem::path(fid.path).filename()) + "”";
    const std::string dimensions = std::to_string(w) + " × " + std::to_string(h) + " 像素";
    const double pixels = static_cast<double>(w) * h;
    JpegLayout layout;
    if (source.jpeg()) layout = read_jpeg_layout(fid.path, limits.max_jpeg_scans);
    double bytes = pixels * f.image_get_bands(header.get()) * sample_bytes(f.image_get_format(header.get()));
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
    out.jpeg = source.jpeg();
    out.upright = {w, h};
    return out;
}

// A JPEG file read a block at a time, for walking its markers.
class ByteReader {
public:
    explicit ByteReader(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ByteReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;
    // The next byte, or -1 at the end of the file.
    int next() {
        if (pos_ == end_) {
            if (fd_ < 0) return -1;
            offset_ += static_cast<long long>(end_);
            ssize_t n = ::pread(fd_, buffer_, sizeof buffer_, offset_);
            pos_ = 0;
            end_ = n > 0 ? static_cast<std::size_t>(n) : 0;
            if (end_ == 0) return -1;
        }
        return buffer_[pos_++];
    }
    // Moves to the next 0xFF byte and returns it; -1 at the end of the file.
    int next_ff() {
        for (;;) {
            if (pos_ < end_) {
                const void* hit = std::memchr(buffer_ + pos_, 0xFF, end_ - pos_);
                if (hit) {
                    pos_ = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - buffer_) + 1;
                    return 0xFF;
                }
                pos_ = end_;
            }
            if (next() < 0) return -1;
            --pos_;  // look at the byte just read again
        }
    }
    void skip(long long n) {
        long long in_buffer = static_cast<long long>(end_ - pos_);
        if (n <= in_buffer) {
            pos_ += static_cast<std::size_t>(n);
            return;
        }
        offset_ += static_cast<long long>(end_) + (n - in_buffer);
        pos_ = end_ = 0;
    }

private:
    int fd_;
    unsigned char buffer_[1 << 16];
    std::size_t pos_ = 0, end_ = 0;
    long long offset_ = 0;  // of buffer_[0]
};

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
    ByteReader in(file);
    if (in.next() != 0xFF || in.next() != 0xD8) return out;
    int marker = -1;  // a marker met at the end of entropy-coded data
    for (;;) {
        if (marker < 0) {
            int b = in.next();
            while (b >= 0 && b != 0xFF) b = in.next();  // stray bytes between segments
            while (b == 0xFF) b = in.next();            // fill bytes
            if (b < 0) return out;
            marker = b;
        }
        const int m = marker;
        marker = -1;
        if (m == 0xD9) return out;                                // end of image
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // no segment follows
        int hi = in.next(), lo = in.next();
        if (hi < 0 || lo < 0) return out;
        const int length = (hi << 8) | lo;
        if (length < 2) return out;
        if (m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE) out.progressive = true;
        in.skip(length - 2);
        if (m != 0xDA) continue;
        if (++out.scans > stop_after) return out;
        // Entropy-coded data: a 0xFF in it is followed by a stuffed zero or a restart marker;
        // anything else is the next marker.
        for (;;) {
            int b = in.next_ff();
            if (b < 0) return out;
            do b = in.next();
            while (b == 0xFF);
            if (b < 0) return out;
            if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) continue;
            marker = b;
            break;
        }
    }
}

bool pictures_available(std::string* reason) {
    const Loaded& l = vips();
    if (!l.ok && reason) *reason = l.reason;
    return l.ok;
}

namespace {

// An 8-bit RGBA image's pixels; nothing when libvips fails to compute them.
std::optional<Pixels> to_pixels(VipsImage* rgba) {
    const Vips& f = vips().f;
    size_t length = 0;
    void* buffer = f.image_write_to_memory(rgba, &length);
    if (!buffer) {
        f.error_clear();
        return std::nullopt;
    }
    Pixels out;
    out.width = f.image_get_width(rgba);
    out.height = f.image_get_height(rgba);
    if (length == static_cast<size_t>(out.width) * out.height * 4) {
        out.rgba.assign(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + length);
    }
    f.free(buffer);
    if (out.rgba.empty()) return std::nullopt;
    return out;
}

}  // namespace

Pixels DecodedPicture::preview(int to_width, int to_height) const {
    Pixels out;
    out.width = to_width;
    out.height = to_height;
    out.sharp = to_width == width && to_height == height;
    if (out.sharp) {
        out.rgba = rgba;
        return out;
    }
    out.rgba.resize(static_cast<std::size_t>(to_width) * to_height * 4);
    std::vector<int> columns(static_cast<std::size_t>(to_width));
    for (int x = 0; x < to_width; ++x) {
        long long sx = (static_cast<long long>(x) * width + width / 2) / to_width;
        columns[static_cast<std::size_t>(x)] = static_cast<int>(std::min<long long>(sx, width - 1));
    }
    auto* dst = reinterpret_cast<std::uint32_t*>(out.rgba.data());
    const auto* src = reinterpret_cast<const std::uint32_t*>(rgba.data());
    for (int y = 0; y < to_height; ++y) {
        long long sy = std::min<long long>((static_cast<long long>(y) * height + height / 2) / to_height, height - 1);
        const std::uint32_t* row = src + sy * width;
        for (int x = 0; x < to_width; ++x) *dst++ = row[columns[static_cast<std::size_t>(x)]];
    }
    return out;
}

struct PictureSource::Impl {
    FileIdentity id;
    Header header;
    // A decoded copy at least as large as the last sharp request; none before one.
    std::shared_ptr<const DecodedPicture> copy;
    bool failed = false;  // the file is known not to decode

    // Takes a new file: its header from the shared cache or read now.
    void open(const FileIdentity& fid) {
        id = fid;
        copy.reset();
        failed = false;
        if (std::optional<Header> known = shared().header(fid)) {
            header = *known;
        } else {
            header = read_header(fid);
            shared().add_header(fid, header);
        }
    }

    // Decodes the file at the largest power-of-two reduction that still covers width × height;
    // JPEG files are reduced while they are decoded, which is what keeps large photos fast.
    bool decode_covering(int width, int height) {
        const Vips& f = vips().f;
        const PictureSize upright = header.upright;
        int shrink = 1;
        while (shrink < 8 && upright.width / (shrink * 2) >= width && upright.height / (shrink * 2) >= height) {
            shrink *= 2;
        }
        int dw = std::max(1, static_cast<int>(std::ceil(static_cast<double>(upright.width) / shrink)));
        int dh = std::max(1, static_cast<int>(std::ceil(static_cast<double>(upright.height) / shrink)));
        Image thumb;
        Source source(id.path);
        // A JPEG goes straight to its loader, which reduces while decoding (and turns the picture
        // upright); other formats go through the general thumbnail path.
        int rc = -1;
        if (source.get() && header.jpeg) {
            rc = f.jpegload_source(source.get(), thumb.out(), "shrink", shrink, "autorotate", TRUE, "fail_on",
                                   VIPS_FAIL_ON_ERROR, nullptr);
        } else if (source.get()) {
            rc = f.thumbnail_source(source.get(), thumb.out(), dw, "height", dh, "size", VIPS_SIZE_FORCE, "fail_on",
                                    VIPS_FAIL_ON_ERROR, "option_string", "fail_on=error", nullptr);
        }
        if (rc != 0) {
            f.error_clear();
            failed = true;
            return false;
        }
        // Kept as 8-bit sRGB with alpha, the form a Tk photo takes, so that a later size only scales.
        Image rgb, bytes, rgba;
        if (f.colourspace(thumb.get(), rgb.out(), VIPS_INTERPRETATION_sRGB, nullptr) != 0 ||
            f.cast_uchar(rgb.get(), bytes.out(), nullptr) != 0) {
            f.error_clear();
            failed = true;
            return false;
        }
        int bands = f.image_get_bands(bytes.get());
        if (bands == 3) {
            if (f.bandjoin_const1(bytes.get(), rgba.out(), 255.0, nullptr) != 0) {
                f.error_clear();
                failed = true;
                return false;
            }
        } else if (bands == 4) {
            rgba = std::move(bytes);
        } else {
            failed = true;
            return false;
        }
        std::optional<Pixels> pixels = to_pixels(rgba.get());
        if (!pixels) {
            failed = true;
            return false;
        }
        auto made = std::make_shared<DecodedPicture>();
        made->width = pixels->width;
        made->height = pixels->height;
        made->upright = upright;
        made->rgba = std::move(pixels->rgba);
        copy = made;
        shared().add_copy(id, std::move(made));
        return true;
    }
};

PictureSource::PictureSource() : impl_(std::make_unique<Impl>()) {}
PictureSource::~PictureSource() = default;

std::optional<PictureSize> PictureSource::size(const std::filesystem::path& file, std::string* refusal) {
    if (!vips().ok) return std::nullopt;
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
    const Vips& f = vips().f;
    Impl& m = *impl_;
    if (quick && m.copy && (m.copy->width != width || m.copy->height != height)) {
        // A size report while a pane is dragged: the decoded copy resampled by nearest neighbour,
        // a fraction of a millisecond where a libvips pipeline costs several; the caller asks for
        // the sharp picture once the reports stop.
        return m.copy->preview(width, height);
    }
    if (!m.copy || m.copy->width < width || m.copy->height < height) {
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
    Image copy(f.image_new_from_memory(c.rgba.data(), c.rgba.size(), c.width, c.height, 4, VIPS_FORMAT_UCHAR));
    Image scaled;
    if (!copy || f.resize(copy.get(), scaled.out(), static_cast<double>(width) / c.width, "vscale",
                          static_cast<double>(height) / c.height, "kernel", VIPS_KERNEL_LINEAR, nullptr) != 0) {
        f.error_clear();
        return std::nullopt;
    }
    std::optional<Pixels> out = to_pixels(scaled.get());
    if (!out || out->width != width || out->height != height) return std::nullopt;
    return out;
}

}  // namespace platform
