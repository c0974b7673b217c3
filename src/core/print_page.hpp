// A content window as one self-contained HTML page for the browser to print: its title, its text and
// the picture it shows, the picture embedded in the page itself. Also the folder of this run the
// pages are written into, and the removal of the folders older runs left behind.
#pragma once

#include "platform/pictures.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace core::print {

// The picture of a printed page: embedded as a data: URI, or left out with a line saying why.
struct PagePicture {
    std::string name;      // the file's name, as the page captions it
    std::string data_uri;  // "data:image/…;base64,…"; empty when the picture is left out
    std::string missing;   // why it is left out, in Chinese (shown in its place)
};

// The page: UTF-8, its style in the page (A4, margins, the picture fitting the page's width, the
// text wrapped with its paragraphs and line breaks kept, Chinese fonts tried in turn), no script and
// no outside file. Every text is written as text, whatever characters it holds.
std::string page_html(std::string_view title, std::string_view text, const std::optional<PagePicture>& picture);

// Standard base64 (RFC 4648, with padding).
std::string base64(std::string_view bytes);

// A picture as large as this (bytes, and pixels each way) is embedded as the file is when it is
// a JPEG or a PNG; any other picture, or a larger one, as a JPEG copy scaled to fit kPrintSide. JPEG
// at this quality keeps a photograph as printed at a tenth of the bytes an uncompressed copy takes;
// a transparent part is white, as on paper.
inline constexpr std::uintmax_t kAsIsBytes = 4u * 1024 * 1024;
inline constexpr int kAsIsSide = 2400;
inline constexpr int kPrintSide = 1600;
inline constexpr int kCopyQuality = 88;

// The decoded picture of `file` as the page's JPEG copy; the line that says why not when it cannot
// be encoded.
PagePicture copy_for_page(const std::filesystem::path& file, const platform::Pixels& pixels);

// The picture at `file` for a printed page, read through the program's own picture decoder (also
// when the file goes in as it is, so that the page never carries a picture the window cannot show).
// A file that cannot be read, or is no picture the decoder reads whole, gives the line that says so
// in place of the picture.
PagePicture picture_for_page(const std::filesystem::path& file);

// The folder printed pages are written into: "." + kFolderStem + "." + six letters or digits in
// the system's folder for temporary files (TMPDIR, else /tmp; on Windows the user's temporary
// folder), made for one run of the program, so that two copies of it never write the same file.
inline constexpr const char* kFolderStem = "tesmir-print";
std::filesystem::path temporary_base();
// Makes a new folder of that form in `base`: its path, or nothing with why in Chinese in `reason`.
std::optional<std::filesystem::path> make_print_folder(const std::filesystem::path& base, std::string& reason);

// Removes from `base` the print folders of earlier runs last changed more than `age` before `now`,
// with the pages in them (files ending in ".html", and temporaries of their writes). A folder that
// holds anything else, or that is not the user's own, is left as it is. Returns the number of
// folders removed.
inline constexpr std::chrono::hours kOldPages{24};
int remove_old_print_folders(const std::filesystem::path& base, std::filesystem::file_time_type now,
                             std::chrono::hours age = kOldPages);

// The file name of the n-th page printed in a run ("打印-1.html").
std::string page_file_name(int n);

}  // namespace core::print
