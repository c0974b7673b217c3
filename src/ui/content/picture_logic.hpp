// What the content window computes without a window: titles, the picture list, sizes and labels.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The content window's title: the name itself when it holds "花生", else "花生{type}——{name}".
std::string content_title(const std::string& skill_name, const std::string& skill_type);

// The entries of one picture folder whose names hold a "." and do not begin with one, in the order
// the directory listing gives them: files (links followed) and links that lead nowhere, which the
// picture area then names as broken. Folders, FIFOs, sockets and devices hold no picture and are
// left out. Names that would reach outside the picture folders (a separator, "..", ".", or
// nothing) list nothing.
std::vector<std::string> list_picture_folder(const std::filesystem::path& pictures_root, const std::string& skill_name);

// Refills the picture list in place: the data folder's entries, then the program folder's, each
// path text once.
void refill_picture_list(std::vector<std::string>& list, const std::vector<std::string>& data_entries,
                         const std::vector<std::string>& program_entries);

struct ShownSize {
    int width;
    int height;
};
// Landscape or square pictures take the area's width, portrait ones its height; the other side
// follows the picture's proportions, truncated.
ShownSize scaled_size(int picture_width, int picture_height, int area_width, int area_height);

// "{name before its first .}({count}-{index + 1})"
std::string picture_label(const std::string& path, std::size_t count, int index);

// Why the entry at `file` holds nothing to decode, told from the file system alone: nothing there
// any more, a link to nothing, a folder, a FIFO or a device, an empty file; in Chinese. Nothing for
// a regular file with content. The entry is never opened, so a FIFO never holds the caller.
std::optional<std::string> picture_file_problem(const std::filesystem::path& file);

// Why a regular file with content was not decoded: not a picture the decoder reads, or damaged.
inline constexpr const char* kNotAPicture = "不是能显示的图片（文件已损坏，或不是支持的图片格式）";

// What the picture area says in place of a file it cannot show: "无法显示图片“{file name}”：{why}".
std::string unshowable_text(const std::string& path, const std::string& why);

}  // namespace ui
