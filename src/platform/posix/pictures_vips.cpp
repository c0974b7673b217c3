// Pictures decoded through libvips, which is loaded on the first picture so that starting the
// program does not pay for it.
#include "platform/picture_backend.hpp"

#include <vips/vips.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::picture_backend {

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
    int (*jpegsave_buffer)(VipsImage*, void**, size_t*, ...);
    const char* (*error_buffer)();
    void (*error_clear)();
    void (*object_unref)(gpointer);
    void (*free)(gpointer);
    void (*vector_set_enabled)(gboolean) = nullptr;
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
                  resolve(h, "vips_jpegsave_buffer", f.jpegsave_buffer) &&
                  resolve(h, "vips_error_buffer", f.error_buffer) && resolve(h, "vips_error_clear", f.error_clear) &&
                  resolve(h, "g_object_unref", f.object_unref) && resolve(h, "g_free", f.free);
        if (!ok) {
            l.reason = "图片解码库 libvips 的版本不合适";
            return l;
        }
        resolve(h, "vips_block_untrusted_set", f.block_untrusted_set);
        resolve(h, "vips_vector_set_enabled", f.vector_set_enabled);
        if (f.init("tesmir") != 0) {
            l.reason = std::string("图片解码库 libvips 初始化失败：") + f.error_buffer();
            return l;
        }
        // Loaders not hardened against hostile files stay off; our own copy replaces vips' cache.
        if (f.block_untrusted_set) f.block_untrusted_set(TRUE);
        f.cache_set_max(0);
        // The vector code libvips compiles at run time (liborc) has crashed while freeing it when two
        // windows' pictures were scaled at the same moment; the plain paths do the same work safely.
        if (f.vector_set_enabled) f.vector_set_enabled(FALSE);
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
    explicit Source(const std::filesystem::path& path) {
        // O_NONBLOCK: a FIFO put in the file's place is refused, never waited on for a writer (the
        // flag means nothing for a regular file's reads); O_NOCTTY: nor does a terminal become ours.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return;
        }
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

bool available(std::string* reason) {
    const Loaded& l = vips();
    if (!l.ok && reason) *reason = l.reason;
    return l.ok;
}

std::optional<Probe> probe(const std::filesystem::path& file) {
    const Vips& f = vips().f;
    Source source(file);
    if (!source.get()) {
        f.error_clear();
        return std::nullopt;
    }
    Image header(f.image_new_from_source(source.get(), "", "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
    if (!header) {
        f.error_clear();
        return std::nullopt;
    }
    Probe out;
    out.width = f.image_get_width(header.get());
    out.height = f.image_get_height(header.get());
    if (f.image_get_orientation_swap(header.get())) std::swap(out.width, out.height);
    out.bytes_per_pixel = static_cast<double>(f.image_get_bands(header.get())) * sample_bytes(f.image_get_format(header.get()));
    out.jpeg = source.jpeg();
    return out;
}

std::optional<Pixels> decode(const std::filesystem::path& file, const Probe& probe, int shrink, int dw, int dh) {
    const Vips& f = vips().f;
    Image thumb;
    Source source(file);
    // A JPEG goes straight to its loader, which reduces while decoding (and turns the picture
    // upright); other formats go through the general thumbnail path.
    int rc = -1;
    if (source.get() && probe.jpeg) {
        rc = f.jpegload_source(source.get(), thumb.out(), "shrink", shrink, "autorotate", TRUE, "fail_on",
                               VIPS_FAIL_ON_ERROR, nullptr);
    } else if (source.get()) {
        rc = f.thumbnail_source(source.get(), thumb.out(), dw, "height", dh, "size", VIPS_SIZE_FORCE, "fail_on",
                                VIPS_FAIL_ON_ERROR, "option_string", "fail_on=error", nullptr);
    }
    if (rc != 0) {
        f.error_clear();
        return std::nullopt;
    }
    // Kept as 8-bit sRGB with alpha, the form a Tk photo takes, so that a later size only scales.
    Image rgb, bytes, rgba;
    if (f.colourspace(thumb.get(), rgb.out(), VIPS_INTERPRETATION_sRGB, nullptr) != 0 ||
        f.cast_uchar(rgb.get(), bytes.out(), nullptr) != 0) {
        f.error_clear();
        return std::nullopt;
    }
    int bands = f.image_get_bands(bytes.get());
    if (bands == 3) {
        if (f.bandjoin_const1(bytes.get(), rgba.out(), 255.0, nullptr) != 0) {
            f.error_clear();
            return std::nullopt;
        }
    } else if (bands == 4) {
        rgba = std::move(bytes);
    } else {
        return std::nullopt;
    }
    return to_pixels(rgba.get());
}

std::optional<Pixels> scale(const DecodedPicture& c, int width, int height) {
    const Vips& f = vips().f;
    Image copy(f.image_new_from_memory(c.rgba.data(), c.rgba.size(), c.width, c.height, 4, VIPS_FORMAT_UCHAR));
    Image scaled;
    if (!copy || f.resize(copy.get(), scaled.out(), static_cast<double>(width) / c.width, "vscale",
                          static_cast<double>(height) / c.height, "kernel", VIPS_KERNEL_LINEAR, nullptr) != 0) {
        f.error_clear();
        return std::nullopt;
    }
    return to_pixels(scaled.get());
}

std::optional<std::string> encode_jpeg(const std::uint8_t* rgb, int width, int height, int quality, std::string& reason) {
    const Vips& f = vips().f;
    Image image(f.image_new_from_memory(rgb, static_cast<size_t>(width) * height * 3, width, height, 3, VIPS_FORMAT_UCHAR));
    void* buffer = nullptr;
    size_t length = 0;
    // Huffman tables made for the picture: a few per cent smaller for nothing but a second pass.
    if (!image || f.jpegsave_buffer(image.get(), &buffer, &length, "Q", quality, "optimize_coding", TRUE, nullptr) != 0 ||
        !buffer) {
        reason = std::string("libvips 无法把图片编码为 JPEG：") + f.error_buffer();
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
        f.error_clear();
        return std::nullopt;
    }
    std::string out(static_cast<const char*>(buffer), length);
    f.free(buffer);
    return out;
}

}  // namespace platform::picture_backend
