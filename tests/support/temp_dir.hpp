// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const;

private:
    std::filesystem::path path_;
};

void write_text(const std::filesystem::path& file, std::string_view bytes);
std::string read_text(const std::filesystem::path& file);
// The names in a folder, as UTF-8, sorted.
std::vector<std::string> folder_entries(const std::filesystem::path& folder);

// A path text with Windows' separators written as "/", for finding a part of it ("/技术图片/花生/"):
// the program joins a listed file to its folder with "/", the folder itself has the system's own.
inline std::string with_forward_slashes(std::string text) {
#ifdef _WIN32
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
#endif
    return text;
}

}  // namespace testing_support
