// Pictures decoded and encoded through the Windows Imaging Component, the system's own codecs. The EXIF
// orientation is read and applied by our own code (Wine implements neither WIC's metadata query
// nor its rotator), and scaling is ours too (Wine's WIC scaler is nearest neighbour only).
#include "platform/picture_backend.hpp"

#include "platform/picture_codec.hpp"
#include "platform/windows/win32.hpp"

#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

namespace platform::picture_backend {

namespace {

// Owns one COM reference.
template <class T>
class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { reset(); }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T** out() {
        reset();
        return &p_;
    }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// COM on the calling thread (pictures are decoded on worker threads), with a WIC factory of its
// own; both are given back when the thread ends.
class ThreadWic {
public:
    ThreadWic() {
        HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        uninitialize_ = SUCCEEDED(hr);  // RPC_E_CHANGED_MODE: the thread already has COM as a window thread
        if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) {
            error_ = hr;
            return;
        }
        error_ = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory_.out()));
    }
    ~ThreadWic() {
        factory_.reset();
        if (uninitialize_) CoUninitialize();
    }
    IWICImagingFactory* factory() const { return factory_.get(); }
    HRESULT error() const { return error_; }

private:
    Com<IWICImagingFactory> factory_;
    HRESULT error_ = S_OK;
    bool uninitialize_ = false;
};

ThreadWic& wic() {
    thread_local ThreadWic w;
    return w;
}

// The first bytes of a file, enough for the headers of JPEG and PNG files and their EXIF data.
std::string head_of(const std::filesystem::path& file) {
    std::ifstream in(std::filesystem::path(win32::long_form(file)), std::ios::binary);
    std::string head(256 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

// Decoded bytes a pixel takes in a WIC pixel format, counted as libvips counts them: a palette
// becomes RGBA.
double bytes_per_pixel(IWICImagingFactory* factory, const WICPixelFormatGUID& format) {
    const GUID indexed[] = {GUID_WICPixelFormat1bppIndexed, GUID_WICPixelFormat2bppIndexed,
                            GUID_WICPixelFormat4bppIndexed, GUID_WICPixelFormat8bppIndexed};
    for (const GUID& g : indexed) {
        if (IsEqualGUID(g, format)) return 4;
    }
    Com<IWICComponentInfo> info;
    Com<IWICPixelFormatInfo> pixel;
    UINT bits = 0;
    if (SUCCEEDED(factory->CreateComponentInfo(format, info.out())) &&
        SUCCEEDED(info->QueryInterface(IID_IWICPixelFormatInfo, reinterpret_cast<void**>(pixel.out()))) &&
        SUCCEEDED(pixel->GetBitsPerPixel(&bits)) && bits > 0) {
        return bits <= 8 ? 1 : (bits + 7) / 8;
    }
    return 8;  // unknown: counted high
}

// The first frame of a file, through a decoder WIC chose from the file's content.
bool open_frame(const std::filesystem::path& file, Com<IWICBitmapDecoder>& decoder, Com<IWICBitmapFrameDecode>& frame) {
    IWICImagingFactory* factory = wic().factory();
    if (!factory) return false;
    return SUCCEEDED(factory->CreateDecoderFromFilename(win32::long_form(file).c_str(), nullptr, GENERIC_READ,
                                                        WICDecodeMetadataCacheOnDemand, decoder.out())) &&
           SUCCEEDED(decoder->GetFrame(0, frame.out()));
}

}  // namespace

bool available(std::string* reason) {
    ThreadWic& w = wic();
    if (w.factory()) return true;
    if (reason) {
        char code[16];
        std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(w.error()));
        *reason = std::string("无法使用系统的图片解码组件（WIC，错误 0x") + code + "）";
    }
    return false;
}

std::optional<Probe> probe(const std::filesystem::path& file) {
    Probe out;
    // JPEG and PNG headers are read by us, before any decoder sees the file: a hostile file is
    // judged from them without being decoded.
    const std::string head = head_of(file);
    if (std::optional<codec::HeaderFields> fields = codec::read_header_fields(head)) {
        out.width = fields->width;
        out.height = fields->height;
        if (codec::swaps_sides(fields->orientation)) std::swap(out.width, out.height);
        out.bytes_per_pixel = fields->bytes_per_pixel;
        out.jpeg = fields->jpeg;
        return out;
    }
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    UINT w = 0, h = 0;
    WICPixelFormatGUID format{};
    if (!open_frame(file, decoder, frame) || FAILED(frame->GetSize(&w, &h)) || FAILED(frame->GetPixelFormat(&format))) {
        return std::nullopt;
    }
    if (w < 1 || h < 1 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.bytes_per_pixel = bytes_per_pixel(wic().factory(), format);
    return out;
}

std::optional<Pixels> decode(const std::filesystem::path& file, const Probe& probe, int, int width, int height) {
    IWICImagingFactory* factory = wic().factory();
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICFormatConverter> converter;
    UINT w = 0, h = 0;
    if (!factory || !open_frame(file, decoder, frame) || FAILED(frame->GetSize(&w, &h)) || w < 1 || h < 1 ||
        FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return std::nullopt;
    }
    // The decoded size must be what the header promised: the limits were judged on it.
    const int orientation = probe.jpeg ? codec::jpeg_exif_orientation(head_of(file)) : 1;
    const bool swap = codec::swaps_sides(orientation);
    if (static_cast<int>(swap ? h : w) != probe.width || static_cast<int>(swap ? w : h) != probe.height) {
        return std::nullopt;
    }
    Pixels stored;
    stored.width = static_cast<int>(w);
    stored.height = static_cast<int>(h);
    const UINT stride = w * 4;
    stored.rgba.resize(static_cast<std::size_t>(stride) * h);
    if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(stored.rgba.size()), stored.rgba.data()))) {
        return std::nullopt;
    }
    // Scaled in the stored orientation, then turned upright.
    const int to_width = swap ? height : width, to_height = swap ? width : height;
    if (to_width != stored.width || to_height != stored.height) {
        stored = codec::scale(stored.rgba.data(), stored.width, stored.height, to_width, to_height);
    }
    return codec::orient(stored, orientation);
}

std::optional<Pixels> scale(const DecodedPicture& copy, int width, int height) {
    return codec::scale(copy.rgba.data(), copy.width, copy.height, width, height);
}

std::optional<std::string> encode_jpeg(const std::uint8_t* rgb, int width, int height, int quality, std::string& reason) {
    IWICImagingFactory* factory = wic().factory();
    if (!factory) {
        available(&reason);
        return std::nullopt;
    }
    // WIC's JPEG encoder takes its pixels as BGR.
    const UINT stride = static_cast<UINT>(width) * 3;
    std::vector<BYTE> bgr(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < bgr.size(); i += 3) {
        bgr[i] = rgb[i + 2];
        bgr[i + 1] = rgb[i + 1];
        bgr[i + 2] = rgb[i];
    }
    Com<IStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // The encoder's options: the quality, 0 to 1.
    PROPBAG2 option{};
    option.dwType = PROPBAG2_TYPE_DATA;
    option.vt = VT_R4;
    wchar_t quality_name[] = L"ImageQuality";
    option.pstrName = quality_name;
    VARIANT value{};
    value.vt = VT_R4;
    value.fltVal = static_cast<float>(quality) / 100.0f;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.out());
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.out());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.out(), options.out());
    // An encoder without the option encodes at its own quality.
    if (SUCCEEDED(hr) && options) options->Write(1, &option, &value);
    if (SUCCEEDED(hr)) hr = frame->Initialize(options.get());
    if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    if (SUCCEEDED(hr) && !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (SUCCEEDED(hr)) {
        hr = frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(bgr.size()), bgr.data());
    }
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    // The stream's own length: its memory may be larger than what was written.
    STATSTG stat{};
    if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
    HGLOBAL memory = nullptr;
    if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream.get(), &memory);
    std::string out;
    if (SUCCEEDED(hr)) {
        const void* bytes = GlobalLock(memory);
        if (bytes && stat.cbSize.QuadPart > 0 && stat.cbSize.QuadPart <= GlobalSize(memory)) {
            out.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(stat.cbSize.QuadPart));
        } else {
            hr = E_FAIL;
        }
        if (bytes) GlobalUnlock(memory);
    }
    if (FAILED(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
        reason = std::string("系统的图片编码组件（WIC）无法把图片编码为 JPEG（错误 0x") + code + "）";
        return std::nullopt;
    }
    return out;
}

}  // namespace platform::picture_backend
