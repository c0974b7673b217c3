// Folder listing and fresh private folders, the two folder operations that differ by system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The names (UTF-8) of the entries of a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> list_folder(const std::filesystem::path& folder);

// A new, empty folder with a unique name ("." + stem + "." + six letters or digits) inside `folder`.
// On failure, nothing and the reason in Chinese.
std::optional<std::filesystem::path> make_temp_folder(const std::filesystem::path& folder, const std::string& stem,
                                                      std::string& reason);

}  // namespace platform
