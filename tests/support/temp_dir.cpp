#include "temp_dir.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <optional>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::string reason;
    std::optional<std::filesystem::path> made =
        platform::create_unique_folder(std::filesystem::temp_directory_path(), "tesmir-test", reason);
    if (!made) throw std::runtime_error("cannot make a temporary folder: " + reason);
    path_ = *made;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back any permissions a test took away, so that everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::operator/(std::string_view name) const { return path_ / platform::to_path(name); }

void write_text(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(platform::to_utf8(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
