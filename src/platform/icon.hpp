// Reading the images of a Windows icon file (.ico), so that the same icon serves on every desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct IconImage {
    int width = 0;
    int height = 0;
    std::string png;                 // the PNG data of a PNG entry, else empty
    std::vector<std::uint8_t> rgba;  // the pixels of a 32-bit bitmap entry, else empty
};

// The usable images of an icon file, largest first. An image's size is its own (a PNG entry's
// header, a bitmap's), whatever the file's directory claims. Entries that are damaged or of a form
// we do not read (bitmaps of fewer than 32 bits) are left out; a damaged file gives none.
std::vector<IconImage> read_icon(std::string_view bytes);

// The icon goes to the window manager as one X property of 32-bit values, 2 + width × height per
// image, sent in one request. A request longer than the X server takes ends the program (the
// toolkit's X error handler exits), so what is handed over is bounded beforehand.
inline constexpr int kIconLargestSide = 256;
inline constexpr int kIconSmallestSide = 16;
// Our own bound on the property, in 32-bit values: 512 KiB on the wire (1 MiB as Xlib's longs on a
// 64-bit system), 1/32 of what an X server with BIG-REQUESTS takes (16 MiB) and room for a 256×256
// image with every common smaller size beside it.
inline constexpr std::size_t kIconPropertyValues = std::size_t(1) << 17;

// The number of 32-bit values the icon property may hold on a display whose longest request is
// `max_request_bytes` (0 when unknown): our own bound, or less when the server takes less (without
// BIG-REQUESTS a request holds 256 KiB, too little for a 256×256 image).
std::size_t icon_property_budget(std::size_t max_request_bytes);

// Which images (indices into `images`, largest first as read_icon gives them) go to the window
// manager: those from 256×256 down to 16×16, one per size, the largest first, each taken while the
// property stays within `budget` values.
std::vector<std::size_t> choose_icon_images(const std::vector<IconImage>& images, std::size_t budget);

}  // namespace platform
