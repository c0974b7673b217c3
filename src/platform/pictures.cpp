#include "platform/pictures.hpp"

#include <vips/vips.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cmath>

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

}  // namespace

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

struct PictureSource::Impl {
    FileIdentity id;
    PictureSize upright;  // the file's own size, orientation applied
    bool jpeg = false;
    // A decoded copy as 8-bit RGBA, at least as large as the last sharp request; empty when none.
    std::vector<std::uint8_t> pixels;
    int pixels_width = 0, pixels_height = 0;
    bool failed = false;  // the file is known not to decode

    bool same_file(const FileIdentity& other) const { return id == other; }

    // Reads the header of a new file.
    bool open(const FileIdentity& fid) {
        const Vips& f = vips().f;
        pixels.clear();
        pixels_width = pixels_height = 0;
        id = fid;
        failed = true;
        Source source(fid.path);
        if (!source.get()) {
            f.error_clear();
            return false;
        }
        Image header(f.image_new_from_source(source.get(), "", "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
        if (!header) {
            f.error_clear();
            return false;
        }
        int w = f.image_get_width(header.get()), h = f.image_get_height(header.get());
        if (f.image_get_orientation_swap(header.get())) std::swap(w, h);
        if (w < 1 || h < 1 || static_cast<double>(w) * h > kMaxPicturePixels) return false;
        jpeg = source.jpeg();
        upright = {w, h};
        failed = false;
        return true;
    }

    // Decodes the file at the largest power-of-two reduction that still covers width × height;
    // JPEG files are reduced while they are decoded, which is what keeps large photos fast.
    bool decode_covering(int width, int height) {
        const Vips& f = vips().f;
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
        if (source.get() && jpeg) {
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
        std::optional<Pixels> copy = to_pixels(rgba.get());
        if (!copy) {
            failed = true;
            return false;
        }
        pixels = std::move(copy->rgba);
        pixels_width = copy->width;
        pixels_height = copy->height;
        return true;
    }
};

PictureSource::PictureSource() : impl_(std::make_unique<Impl>()) {}
PictureSource::~PictureSource() = default;

std::optional<PictureSize> PictureSource::size(const std::filesystem::path& file) {
    if (!vips().ok) return std::nullopt;
    std::optional<FileIdentity> fid = identity_of(file);
    if (!fid) return std::nullopt;
    if (!impl_->same_file(*fid)) impl_->open(*fid);
    if (impl_->failed) return std::nullopt;
    return impl_->upright;
}

std::optional<Pixels> PictureSource::render(const std::filesystem::path& file, int width, int height, bool quick) {
    if (width < 1 || height < 1) return std::nullopt;
    if (!size(file)) return std::nullopt;
    const Vips& f = vips().f;
    Impl& m = *impl_;
    if (quick && !m.pixels.empty() && (m.pixels_width != width || m.pixels_height != height)) {
        // A size report while a pane is dragged: the decoded copy resampled by nearest neighbour,
        // a fraction of a millisecond where a libvips pipeline costs several; the caller asks for
        // the sharp picture once the reports stop.
        Pixels out;
        out.width = width;
        out.height = height;
        out.sharp = false;
        out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        std::vector<int> columns(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            columns[static_cast<std::size_t>(x)] =
                static_cast<int>((static_cast<long long>(x) * m.pixels_width + m.pixels_width / 2) / width);
            if (columns[static_cast<std::size_t>(x)] >= m.pixels_width) columns[static_cast<std::size_t>(x)] = m.pixels_width - 1;
        }
        auto* dst = reinterpret_cast<std::uint32_t*>(out.rgba.data());
        const auto* src = reinterpret_cast<const std::uint32_t*>(m.pixels.data());
        for (int y = 0; y < height; ++y) {
            long long sy = (static_cast<long long>(y) * m.pixels_height + m.pixels_height / 2) / height;
            if (sy >= m.pixels_height) sy = m.pixels_height - 1;
            const std::uint32_t* row = src + sy * m.pixels_width;
            for (int x = 0; x < width; ++x) *dst++ = row[columns[static_cast<std::size_t>(x)]];
        }
        return out;
    }
    if (m.pixels_width < width || m.pixels_height < height) {
        // A copy decoded at full size is as sharp as the file gets, whatever the size asked for.
        bool full = !m.pixels.empty() && m.pixels_width >= m.upright.width;
        if (!full && !m.decode_covering(width, height)) return std::nullopt;
    }
    if (m.pixels_width == width && m.pixels_height == height) {
        Pixels out;  // the decoded copy is the picture
        out.width = width;
        out.height = height;
        out.rgba = m.pixels;
        return out;
    }
    // The decoded copy scaled to the size asked for.
    Image copy(f.image_new_from_memory(m.pixels.data(), m.pixels.size(), m.pixels_width, m.pixels_height, 4,
                                       VIPS_FORMAT_UCHAR));
    Image scaled;
    if (!copy || f.resize(copy.get(), scaled.out(), static_cast<double>(width) / m.pixels_width, "vscale",
                          static_cast<double>(height) / m.pixels_height, "kernel", VIPS_KERNEL_LINEAR, nullptr) != 0) {
        f.error_clear();
        return std::nullopt;
    }
    std::optional<Pixels> out = to_pixels(scaled.get());
    if (!out || out->width != width || out->height != height) return std::nullopt;
    return out;
}

}  // namespace platform
