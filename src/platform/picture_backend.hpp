// The part of picture handling that differs by system: the decoder and the encoder. libvips on Linux, the
// Windows Imaging Component on Windows. Everything around it (limits, refusals, the shared
// cache, quick previews) is in pictures.cpp and the same on both.
#pragma once

#include "platform/pictures.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::picture_backend {

// Whether the decoder can be used; why not otherwise, in Chinese.
bool available(std::string* reason);

// What the decoder learns from a file's header without decoding its pixels.
struct Probe {
    int width = 0, height = 0;  // upright: the orientation applied
    double bytes_per_pixel = 0; // decoded in the file's own form: channels × bytes a sample
    bool jpeg = false;
};
// Nothing when the file is not a picture the decoder reads.
std::optional<Probe> probe(const std::filesystem::path& file);

// The picture upright as 8-bit RGBA, reduced by `shrink` (1, 2, 4 or 8) while it is decoded where
// the format allows it; about width × height (which is the upright size divided by `shrink`,
// rounded up), exactly that where the decoder scales freely.
std::optional<Pixels> decode(const std::filesystem::path& file, const Probe& probe, int shrink, int width, int height);

// A decoded copy scaled to exactly width × height.
std::optional<Pixels> scale(const DecodedPicture& copy, int width, int height);

// 8-bit RGB pixels (width × height × 3, rows top to bottom, at least one of each) as a JPEG file's
// bytes at `quality` (1 to 100); nothing with why, in Chinese, in `reason` when the encoder fails.
std::optional<std::string> encode_jpeg(const std::uint8_t* rgb, int width, int height, int quality, std::string& reason);

}  // namespace platform::picture_backend
