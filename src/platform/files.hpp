// File-system helpers: whole-file reading, atomic writing and Chinese descriptions of failures.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <cstdint>

namespace platform {

namespace fs = std::filesystem;

// Paths travel through the program as UTF-8 texts; these convert at the file-system boundary.
fs::path to_path(std::string_view utf8);
std::string to_utf8(const fs::path& path);

// A Chinese description of a system error number, for messages to the user.
std::string describe_errno(int error_number);
// The same for an error that std::filesystem reported (an errno value on POSIX, a Win32 error
// code on Windows).
std::string describe_error(const std::error_code& error);

struct ReadResult {
    bool ok = false;
    std::string data;
    std::string error;  // why the file could not be read, in Chinese
};

// Data files larger than this are refused rather than read into memory, and never written: every
// file the program writes can be read back (too_large_to_write).
inline constexpr std::uintmax_t kMaxDataFileBytes = 256u * 1024 * 1024;

// Reads a whole file as bytes. Only a regular file of at most `max_bytes` is read; anything else
// (a folder, a FIFO, a device) is refused without waiting on it.
ReadResult read_file(const fs::path& path, std::uintmax_t max_bytes = kMaxDataFileBytes);

// Whether a file-system entry is at a path: Absent only when the system says there is none; when
// it cannot tell (a folder on the way without search permission), Unknown with the reason.
struct Presence {
    enum class State { Absent, Present, Unknown } state = State::Absent;
    std::string error;  // for Unknown: why, in Chinese
};
Presence presence(const fs::path& path);

// Why `size` bytes must not be written as one of the program's files: read_file reads no more than
// kMaxDataFileBytes, so a larger file could never be read back (the next start would set the store
// aside as unreadable). Nothing when they may be written.
std::optional<std::string> too_large_to_write(std::uintmax_t size);

// Writes `data` to a temporary file in the target's folder, flushes it to disk and renames it over
// the target, so that a crash or a full disk leaves either the old file or the new one, never a
// truncated one. A target that is a symbolic link is written through: the file it points to is
// replaced and the link stays. Data too large to be read back (too_large_to_write) is refused before
// anything is written. Returns the reason of a failure in Chinese, or nothing on success.
std::optional<std::string> write_file_atomic(const fs::path& path, std::string_view data);

// Why nothing can be written into `folder`, which does not exist: names the folder and, when the
// nearest folder above it that exists accepts no new entries (no permission, a read-only file
// system), why it cannot be made there either. What a write into a missing folder reports, in
// place of the missing file the system names.
std::string describe_missing_folder(const fs::path& folder);

// The temporary file write_file_atomic makes while writing a file is named "." + the file's name +
// ".tesmir-tmp-" + six letters or digits, beside it: a form no user gives a file of their own. Such
// files are left behind only when the program was killed while saving.
inline constexpr const char* kTemporaryTag = ".tesmir-tmp-";
// True when `name` is the temporary file of a write of `target` in the same folder.
bool is_temporary_of(std::string_view name, std::string_view target);

// Removes, in `folder`, the regular files left behind by interrupted writes of the given files and
// of the copies kept beside them (a target's name followed by "." and a tag, such as
// "data_bank_dict.txt.damaged-2"): only names of the temporary form above, never a file a user
// named, whatever it looks like. Returns the names removed.
std::vector<std::string> remove_stale_temporaries(const fs::path& folder, const std::vector<std::string>& targets);

// Whether new files can be made in `folder`: creates an empty temporary file there (named as the
// temporary of a write of kWriteCheckName, ".tesmir-write-check.tesmir-tmp-…") and removes it again. Nothing when they can, else the
// reason in Chinese. The write seam (set_write_fault_hook) is asked at its creation as for a write.
inline constexpr const char* kWriteCheckName = "tesmir-write-check";
std::optional<std::string> check_writable(const fs::path& folder);

// The names in a folder ("." and ".." left out), in UTF-8, in no particular order; empty when it
// cannot be listed.
std::vector<std::string> list_folder(const fs::path& folder);

// Whether `path` is a folder itself, not a link to one, and the program's user owns it: in a folder
// every user shares (/tmp, whose sticky bit lets only an entry's owner rename or remove it) no other
// user can swap it for a link while the program removes files in it. On Windows, a folder that is
// not a link: the folder of temporary files is the user's own.
bool is_own_folder(const fs::path& path);

// Creates a new, empty folder named "." + stem + "." + six letters or digits inside `folder`.
// Returns its path, or nothing with the reason in Chinese in `reason`.
std::optional<fs::path> create_unique_folder(const fs::path& folder, std::string_view stem, std::string& reason);

// Renames `from` to `to` unless something is already at `to`. Needs no permission to read `from`.
// Returns the reason of a failure in Chinese.
std::optional<std::string> rename_no_replace(const fs::path& from, const fs::path& to);

// A test seam: when set, write_file_atomic calls it before each step (creating the temporary file,
// each write with the number of bytes written so far, the flush to disk, the rename), and
// check_writable before creating its file (as the Create step); returning
// an error number makes that step fail with it, as a full disk or a read-only folder would.
enum class WriteStep { Create, Write, Sync, Rename };
using WriteFaultHook = int (*)(WriteStep step, std::size_t written_so_far);
void set_write_fault_hook(WriteFaultHook hook);

// True when a file-system entry of any kind exists at the path (errors count as absent).
bool exists(const fs::path& path);
bool is_directory(const fs::path& path);
bool is_regular_file(const fs::path& path);

// The size and the time of the last change of a regular file (links followed), to tell whether it
// changed since it was last read; nothing when it is no regular file or cannot be reached.
struct FileStamp {
    std::uintmax_t size = 0;
    long long changed = 0;  // in the system's own units
};
std::optional<FileStamp> file_stamp(const fs::path& path);

// Creates a folder with its missing parents. Returns the reason of a failure in Chinese.
std::optional<std::string> create_directories(const fs::path& path);

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// The user's home folder: HOME, else the account's home from the system's user database (on
// Windows the profile folder); empty when neither gives one.
fs::path home_folder();

}  // namespace platform
