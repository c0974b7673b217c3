// Keeping the user's files when they cannot be used as they are: a damaged file is copied, and a
// file that cannot even be read is moved, to a name beside it that no save ever writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

namespace fs = std::filesystem;

// "<file>.damaged", then "<file>.damaged-2", "<file>.damaged-3", ...
fs::path damaged_name(const fs::path& file, int n);

// Keeps `bytes`, the content of `file`, under the first free damaged name, or finds it already kept
// under one of them.
struct KeptCopy {
    std::optional<fs::path> at;
    bool earlier = false;  // an identical copy was already there
    std::string error;     // when no copy could be written, why
};
KeptCopy keep_copy(const fs::path& file, const std::string& bytes);

// keep_copy for a damaged file, returning what to tell the user, in Chinese.
std::string keep_damaged_copy(const fs::path& file, const std::string& bytes);

// Moves a file that cannot be read to the first free damaged name; a rename needs no permission to
// read the file. Returns the new name, or the reason of the failure in Chinese.
struct MovedAside {
    std::optional<fs::path> to;
    std::string error;
};
MovedAside move_aside(const fs::path& file);

// “path” in Chinese quotation marks, for messages.
std::string quoted(const fs::path& path);

}  // namespace app
