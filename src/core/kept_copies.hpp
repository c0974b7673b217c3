// Keeping the user's files when they cannot be used or are about to be replaced: a damaged file is
// copied, a file that cannot even be read is moved, and the store an import replaces is copied, each
// to a name beside it that no save ever writes (core/file_names.hpp).
#pragma once

#include "core/file_names.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace core {

namespace fs = std::filesystem;

// "<file>.damaged", then "<file>.damaged-2", "<file>.damaged-3", ...
fs::path damaged_name(const fs::path& file, int n);

struct KeptCopy {
    std::optional<fs::path> at;
    bool earlier = false;  // an identical copy was already there
    std::string error;     // when no copy could be written, why, naming the file
};

// How a copy takes its name among those already there.
enum class KeepMode {
    // A file that already holds exactly these bytes is the copy (the same damage seen again).
    ReuseIdentical,
    // Every copy is a new file; a name that cannot be looked at is a failure.
    AlwaysNew,
};

// Writes `bytes` under the first free name kept_copy_name(file, tag, n); an existing file is never
// replaced.
KeptCopy keep_copy(const fs::path& file, const std::string& tag, const std::string& bytes, KeepMode mode);

// keep_copy of a damaged file, returning what to tell the user, in Chinese.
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

}  // namespace core
