// Picture decoding and scaling through libvips, which is loaded on the first picture so that
// starting the program does not pay for it.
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

// True when libvips could be loaded; the reason otherwise.
bool pictures_available(std::string* reason = nullptr);

// Decodes pictures for one picture area. A decoded copy of the last file is kept while the file's
// size and modification time stay the same, so that showing it again at another size (a window
// being resized, a sash being dragged) does not decode the file again.
class PictureSource {
public:
    PictureSource();
    ~PictureSource();
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    // The picture's size as shown upright (its EXIF orientation applied); nothing when the file
    // is not a picture that can be decoded.
    std::optional<PictureSize> size(const std::filesystem::path& file);

    // The picture scaled to exactly width × height; nothing when it cannot be decoded. With
    // `quick`, a decoded copy smaller than asked for is enlarged instead of decoding the file again
    // (a pane being dragged wider); the result then says it is not sharp, and a later call without
    // `quick` gives the sharp picture.
    std::optional<Pixels> render(const std::filesystem::path& file, int width, int height, bool quick = false);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Pictures larger than this many pixels are refused rather than decoded.
inline constexpr double kMaxPicturePixels = 250e6;

}  // namespace platform
