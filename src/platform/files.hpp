// File-system helpers: whole-file reading, atomic writing and Chinese descriptions of failures.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace fs = std::filesystem;

// Paths travel through the program as UTF-8 texts; these convert at the file-system boundary.
fs::path to_path(std::string_view utf8);
std::string to_utf8(const fs::path& path);

// A Chinese description of a system error number, for messages to the user.
std::string describe_errno(int error_number);

struct ReadResult {
    bool ok = false;
    std::string data;
    std::string error;  // why the file could not be read, in Chinese
};

// Reads a whole file as bytes.
ReadResult read_file(const fs::path& path);

// Writes `data` to a temporary file in the target's folder, flushes it to disk and renames it over
// the target, so that a crash or a full disk leaves either the old file or the new one, never a
// truncated one. Returns the reason of a failure in Chinese, or nothing on success.
std::optional<std::string> write_file_atomic(const fs::path& path, std::string_view data);

// A test seam: when set, write_file_atomic calls it before each step (creating the temporary file,
// each write(2) with the number of bytes written so far, the flush to disk, the rename); returning
// an error number makes that step fail with it, as a full disk or a read-only folder would.
enum class WriteStep { Create, Write, Sync, Rename };
using WriteFaultHook = int (*)(WriteStep step, std::size_t written_so_far);
void set_write_fault_hook(WriteFaultHook hook);

// True when a file-system entry of any kind exists at the path (errors count as absent).
bool exists(const fs::path& path);
bool is_directory(const fs::path& path);
bool is_regular_file(const fs::path& path);

// Creates a folder with its missing parents. Returns the reason of a failure in Chinese.
std::optional<std::string> create_directories(const fs::path& path);

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// The user's home folder: HOME (USERPROFILE on Windows).
fs::path home_folder();

}  // namespace platform
