#include "platform/shell_open.hpp"

#include <string>

namespace platform {

std::string describe_open_status(int exit_status) {
    switch (exit_status) {
        case 2: return "文件不存在";
        case 3: return "系统中没有可以打开这类文件的应用程序";
        case 4: return "打开文件的应用程序未能启动";
        default: return "打开失败（返回值 " + std::to_string(exit_status) + "）";
    }
}

bool is_office_entry(std::string_view entry) {
    bool in_main_group = false;
    std::size_t at = 0;
    while (at <= entry.size()) {
        std::size_t end = entry.find('\n', at);
        if (end == std::string_view::npos) end = entry.size();
        std::string_view line = entry.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = end + 1;
        if (!line.empty() && line.front() == '[') {
            in_main_group = line == "[Desktop Entry]";
            continue;
        }
        if (!in_main_group || line.substr(0, 11) != "Categories=") continue;
        std::string_view list = line.substr(11);
        while (!list.empty()) {
            const std::size_t semi = list.find(';');
            const std::string_view category = list.substr(0, semi);
            if (category == "Office" || category == "WordProcessor") return true;
            if (semi == std::string_view::npos) break;
            list.remove_prefix(semi + 1);
        }
    }
    return false;
}

std::vector<std::filesystem::path> desktop_entry_places(const std::string& id, const std::string& data_home,
                                                        const std::string& home, const std::string& data_dirs) {
    std::vector<std::filesystem::path> roots;
    if (!data_home.empty()) roots.emplace_back(data_home);
    else if (!home.empty()) roots.push_back(std::filesystem::path(home) / ".local" / "share");
    const std::string dirs = data_dirs.empty() ? "/usr/local/share:/usr/share" : data_dirs;
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        if (end > at) roots.emplace_back(dirs.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::filesystem::path> places;
    // An id never names a file outside the applications folder.
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") return places;
    const std::size_t dash = id.find('-');
    for (const auto& root : roots) {
        places.push_back(root / "applications" / id);
        if (dash != std::string::npos && dash > 0) {
            places.push_back(root / "applications" / id.substr(0, dash) / id.substr(dash + 1));
        }
    }
    return places;
}

}  // namespace platform
