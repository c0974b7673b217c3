// Reading the images of a Windows icon file (.ico), so that the same icon serves on every desktop.
#pragma once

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

// The usable images of an icon file, largest first. Entries that are damaged or of a form we do
// not read (bitmaps of fewer than 32 bits) are left out; a damaged file gives none.
std::vector<IconImage> read_icon(std::string_view bytes);

}  // namespace platform
