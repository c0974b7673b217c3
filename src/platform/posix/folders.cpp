#include "platform/folders.hpp"

#include "platform/files.hpp"

#include <dirent.h>
#include <stdlib.h>

#include <cerrno>

namespace platform {

std::vector<std::string> list_folder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

std::optional<std::filesystem::path> make_temp_folder(const std::filesystem::path& folder, const std::string& stem,
                                                      std::string& reason) {
    std::string tmpl = (folder / to_path("." + stem + ".XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        reason = describe_errno(errno);
        return std::nullopt;
    }
    return std::filesystem::path(buf.data());
}

}  // namespace platform
