#include "ui/content/picture_logic.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <unordered_set>

namespace ui {

std::string content_title(const std::string& skill_name, const std::string& skill_type) {
    if (skill_name.find("花生") != std::string::npos) return skill_name;
    return "花生" + skill_type + "——" + skill_name;
}

namespace {
bool safe_folder_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    return name.find('\0') == std::string::npos;
}
}  // namespace

std::vector<std::string> list_picture_folder(const std::filesystem::path& pictures_root, const std::string& skill_name) {
    std::vector<std::string> entries;
    if (!safe_folder_name(skill_name)) return entries;
    const std::filesystem::path folder = pictures_root / platform::to_path(skill_name);
    for (std::string& name : platform::list_folder(folder)) {
        if (name.empty() || name[0] == '.' || name.find('.') == std::string::npos) continue;
        const std::filesystem::path entry = folder / platform::to_path(name);
        // A folder, FIFO or device is never a picture; a link to nothing stays, to be named as broken.
        if (platform::exists(entry) && !platform::is_regular_file(entry)) continue;
        // Joined with the system's separator, as every path the user is shown.
        entries.push_back(platform::to_utf8(entry));
    }
    return entries;
}

void refill_picture_list(std::vector<std::string>& list, const std::vector<std::string>& data_entries,
                         const std::vector<std::string>& program_entries) {
    list.clear();
    std::unordered_set<std::string> seen;
    for (const auto* entries : {&data_entries, &program_entries}) {
        for (const auto& path : *entries) {
            if (seen.insert(path).second) list.push_back(path);
        }
    }
}

ShownSize scaled_size(int picture_width, int picture_height, int area_width, int area_height) {
    if (picture_width >= picture_height) {
        double factor = static_cast<double>(area_width) / picture_width;
        return {area_width, static_cast<int>(picture_height * factor)};
    }
    double factor = static_cast<double>(area_height) / picture_height;
    return {static_cast<int>(picture_width * factor), area_height};
}

std::string picture_label(const std::string& path, std::size_t count, int index) {
    std::string name = path;
#ifdef _WIN32
    // The folder part has Windows' own separators; the program joins the file name with "/".
    auto slash = name.find_last_of("/\\");
#else
    auto slash = name.find_last_of('/');
#endif
    if (slash != std::string::npos) name = name.substr(slash + 1);
    auto dot = name.find('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name + "(" + std::to_string(count) + "-" + std::to_string(index + 1) + ")";
}

std::optional<std::string> picture_file_problem(const std::filesystem::path& file) {
    const platform::Presence presence = platform::presence(file);
    if (presence.state == platform::Presence::State::Unknown) return "无法读取：" + presence.error;
    if (presence.state == platform::Presence::State::Absent) return std::string("文件已不存在");
    // The entry itself is there (a link is not followed by presence), yet nothing is found through it.
    if (!platform::exists(file)) return std::string("链接指向的文件不存在");
    if (platform::is_directory(file)) return std::string("这是一个文件夹，不是图片");
    const std::optional<platform::FileStamp> stamp = platform::file_stamp(file);
    if (!stamp) return std::string("不是普通文件（可能是管道或设备文件）");
    if (stamp->size == 0) return std::string("文件是空的");
    return std::nullopt;
}

std::string unshowable_text(const std::string& path, const std::string& why) {
    return "无法显示图片“" + platform::to_utf8(platform::to_path(path).filename()) + "”：" + why;
}

}  // namespace ui
