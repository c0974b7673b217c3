// Picture decoding and scaling through the system's own decoder: libvips on Linux (loaded on the
// first picture, so that starting the program does not pay for it), the Windows Imaging Component
// on Windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PictureSize {
    int width = 0;
    int height = 0;
};

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4, rows top to bottom
    bool sharp = true;               // false when enlarged from a smaller decoded copy
};

// True when the decoder can be used; the reason otherwise.
bool pictures_available(std::string* reason = nullptr);

// Pixels as a JPEG file's bytes at `quality` (1 to 100), through the system's own encoder. JPEG has
// no transparency: each pixel is laid on white by its alpha first, as it would be printed. Nothing
// when the pixels cannot be encoded; then `reason` (when given) says why, in Chinese.
std::optional<std::string> encode_jpeg(const Pixels& pixels, int quality, std::string* reason = nullptr);
// The largest side a JPEG file can have.
inline constexpr int kJpegMaxSide = 65500;

// What a picture may cost before it is refused from its header. A hostile file of a few megabytes
// can otherwise hold a decoder for minutes and gigabytes: a progressive JPEG with thousands of
// scans re-reads its whole coefficient buffer once a scan, an interlaced 16-bit PNG is decoded
// whole into memory.
struct PictureLimits {
    double max_pixels = 250e6;
    // width × height × bands × bytes a sample (16-bit samples count two; a progressive JPEG counts
    // two for its coefficient buffer).
    double max_decode_bytes = 512.0 * 1024 * 1024;
    // libjpeg's own encoder writes at most 100 scans from a scan script and 10 for its standard
    // progression (6 in grey); more is a file made to keep a decoder busy.
    int max_jpeg_scans = 100;
};
PictureLimits picture_limits();
// Tests lower the limits so that small files take the same paths.
void set_picture_limits(const PictureLimits& limits);

// The markers of a JPEG file read through without decoding anything.
struct JpegLayout {
    int scans = 0;  // start-of-scan markers, counted up to one more than asked for
    bool progressive = false;
};
// Walks the marker segments and the entropy-coded data between them; stops counting once the
// scans exceed `stop_after`. Bytes that are not a JPEG give no scans.
JpegLayout read_jpeg_layout(const std::filesystem::path& file, int stop_after);

// A picture decoded as 8-bit RGBA at some reduction of its upright size, shared between the
// picture areas that show the same file (a copy is never changed once made).
class DecodedPicture {
public:
    int width = 0, height = 0;  // of the decoded copy
    PictureSize upright;        // of the file, orientation applied
    std::vector<std::uint8_t> rgba;
    bool scaled = false;        // the picture scaled for an area, not a decode: used at its own size only
    // The copy resampled by nearest neighbour to width × height, a fraction of a millisecond: shown
    // for the moment while a pane is dragged; marked not sharp unless it is the copy itself.
    Pixels preview(int to_width, int to_height) const;
    // The same into `out`, which keeps its storage from one call to the next (a drag's reports
    // then neither allocate nor clear memory): its first to_width × to_height × 4 bytes.
    void preview_into(std::vector<std::uint8_t>& out, int to_width, int to_height) const;
};

// Decodes pictures for one picture area. Decoded copies are shared through a small process-wide
// cache (bounded in memory) while a file's size and modification time stay the same, so that
// showing a picture again at another size, or in another window, does not decode it again; a
// picture scaled down for an area is kept there too, so that showing it again at that size (a
// picture decoded ahead of time, before "下一张" asks for it) is only a copy.
// One PictureSource is used by one thread at a time; different ones may run on different threads.
class PictureSource {
public:
    PictureSource();
    ~PictureSource();
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    // The picture's size as shown upright (its EXIF orientation applied); nothing when the file
    // is not a picture that can be decoded, or when it is refused for what it would cost: then
    // `refusal` (when given) says why, in Chinese, naming the file.
    std::optional<PictureSize> size(const std::filesystem::path& file, std::string* refusal = nullptr);

    // The picture scaled to exactly width × height; nothing when it cannot be decoded. With
    // `quick`, a decoded copy smaller than asked for is enlarged instead of decoding the file again
    // (a pane being dragged wider); the result then says it is not sharp, and a later call without
    // `quick` gives the sharp picture.
    std::optional<Pixels> render(const std::filesystem::path& file, int width, int height, bool quick = false);

    // The decoded copy behind the last picture rendered; nothing before one.
    std::shared_ptr<const DecodedPicture> decoded() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Forgets the shared decoded copies and headers (tests, and the benchmark's "first show").
void forget_decoded_pictures();

}  // namespace platform
