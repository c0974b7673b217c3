// Picture handling that needs no decoder: the header fields of JPEG and PNG files, the EXIF
// orientation of a JPEG, turning pixels upright, and scaling 8-bit RGBA pixels. A decoder that
// does not apply the orientation itself (WIC) is completed with these.
#pragma once

#include "platform/pictures.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::codec {

// What a JPEG or PNG file's first bytes say.
struct HeaderFields {
    bool jpeg = false;
    int width = 0, height = 0;   // as stored, before the orientation
    int bytes_per_pixel = 0;     // as decoded: channels × bytes a sample
    int orientation = 1;         // EXIF orientation 1–8 (1 for a PNG and a JPEG without one)
};
// Nothing when the bytes are neither, or when their header is not within them.
std::optional<HeaderFields> read_header_fields(std::string_view head);

// The EXIF orientation (tag 0x0112 of IFD0) of a JPEG given its first bytes, either byte order;
// 1 when there is none or it is out of range.
int jpeg_exif_orientation(std::string_view head);

// Whether an orientation turns the picture a quarter (its width and height change places).
inline bool swaps_sides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The pixels as they are shown: mirrored and turned as the EXIF orientation says.
Pixels orient(const Pixels& stored, int orientation);

// 8-bit RGBA scaled to width × height: averaged over the covered area when made smaller, linearly
// interpolated when made larger.
Pixels scale(const std::uint8_t* rgba, int from_width, int from_height, int width, int height);

}  // namespace platform::codec
