// Picture handling that needs no decoder: the header fields of JPEG and PNG files, the EXIF
// orientation of a JPEG, turning pixels upright, and scaling 8-bit RGBA pixels. A decoder that
// does not apply the orientation itself (WIC) is completed with these.
#pragma once

#include "platform/pictures.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::codec {

// Walks the markers of a JPEG file a segment at a time, over bytes in memory or a file read a
// block at a time. Every reader of JPEG markers in the program goes through this one.
class JpegMarkers {
public:
    enum class Walk {
        // The header, as a decoder reads it: each segment follows the last at once (fill bytes
        // aside) and the walk ends where the pixels begin (the first scan).
        Header,
        // The whole file: stray bytes between segments are passed over, markers without a
        // segment (RSTn, TEM) skipped, and each scan's entropy-coded data read through to the
        // marker after it.
        Whole,
    };
    struct Segment {
        unsigned marker = 0;
        std::size_t length = 0;  // of the body, which follows the two length bytes
    };

    JpegMarkers(std::string_view bytes, Walk walk);
    JpegMarkers(const std::filesystem::path& file, Walk walk);
    ~JpegMarkers();
    JpegMarkers(const JpegMarkers&) = delete;
    JpegMarkers& operator=(const JpegMarkers&) = delete;

    // Reads the start-of-image marker; false when the bytes do not begin with one.
    bool start();
    // The next segment; nothing at the end of the image (or of the header for Walk::Header), at
    // the end of the bytes, or where they stop being markers.
    std::optional<Segment> next();
    // The body of the segment `next` gave last, as far as the bytes at hand hold it: all of it for
    // bytes in memory that hold it whole, shorter where they end first.
    std::string_view body() const;

private:
    struct Source;
    int entropy_coded_data_end();
    std::unique_ptr<Source> in_;
    Walk walk_;
    std::size_t body_left_ = 0;
    bool in_scan_ = false;
};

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
