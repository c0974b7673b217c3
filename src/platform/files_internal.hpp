// Pieces of the file helpers shared by the POSIX and the Windows implementations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

// A size as "N MB" (rounded up, so that a size over a limit is never named as the limit) or "N 字节".
std::string describe_size(std::uintmax_t bytes);

// "文件过大（…，最多可读取 …）".
std::string too_large(std::uintmax_t size, std::uintmax_t max_bytes);

// Six letters or digits for a temporary name, different on each call.
std::string random_suffix();

// True when `name` is the temporary file of a write of `target` or of a copy kept beside it
// ("<target>.<tag>"); what remove_stale_temporaries removes.
bool is_leftover_of(std::string_view name, std::string_view target);

// The steps an atomic write is made of, one system's way each (posix/files.cpp,
// windows/files.cpp). Their order, the temporary's name, the writing in pieces, the clean-up after a
// failure and the test seam are in atomic_write.cpp, the same on every system. Each step returns
// nothing when it went well, else the reason in Chinese.

// The file a write replaces.
struct WriteTarget {
    enum class Kind { Absent, File, Folder, Other } kind = Kind::Absent;  // Other: a device, a pipe
    std::filesystem::path path;    // links followed
    std::filesystem::path folder;  // where the temporary is made: the folder of `path`
    bool through_link = false;     // `path` was reached through a symbolic link
    unsigned long system_mode = 0; // the old file's st_mode on POSIX, its attributes on Windows
};
// Follows a symbolic link (or a chain of them) to the file it ends at, and says what is there.
std::optional<std::string> find_write_target(const std::filesystem::path& link_or_path, WriteTarget& target);

// A temporary file being written.
struct TempFile {
    std::filesystem::path path;
    std::intptr_t handle = -1;  // a descriptor on POSIX, a HANDLE on Windows; -1 once closed
};
// Creates and opens `temp.path`, only where nothing is at that name yet, with the old file's
// permissions (a new file with the usual ones). `taken` tells that something is there already, so
// that another name is tried. On a failure nothing is left behind.
std::optional<std::string> create_temporary(const WriteTarget& target, TempFile& temp, bool& taken);
// Writes at most `piece`, possibly less; `written` is how much (0 when a signal came first).
std::optional<std::string> write_piece(TempFile& temp, std::string_view piece, std::size_t& written);
// Flushes the file to the disk.
std::optional<std::string> flush_temporary(TempFile& temp);
// Closes the file (its handle is given up even when the close reports a failure).
std::optional<std::string> close_temporary(TempFile& temp);
// Moves the closed temporary over the target, durably.
std::optional<std::string> replace_target(const TempFile& temp, const WriteTarget& target);
// Closes the temporary if it is open and removes it.
void remove_temporary(TempFile& temp);

}  // namespace platform::detail
