// One running copy of the program per data folder: an advisory lock on a lock file in the folder,
// held for the life of the process. The system drops it when the process ends, however it ends,
// so a copy that was killed never blocks the next start.
//
// A lock file deleted while the program runs no longer guards its name: a second copy would make
// a new one and lock that. On Windows the file is held open without sharing its deletion, so it
// cannot be deleted or replaced; on POSIX it can, so the holder looks again before each save
// (recheck) and takes the lock anew, or learns that another copy has the folder now.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kLockFileName = ".tesmir.lock";

class FolderLock {
public:
    enum class State { None, Held, Busy, Unavailable };

    // Tries to take the lock of `folder` without waiting.
    static FolderLock acquire(const std::filesystem::path& folder);

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    State state() const { return state_; }
    // The folder it was taken for.
    const std::filesystem::path& folder() const { return folder_; }
    // Unavailable: why, in Chinese.
    const std::string& error() const { return error_; }
    // Busy: what the holder recorded with set_owner (how a second copy can reach it).
    const std::string& owner() const { return owner_; }
    // What this lock's own set_owner recorded.
    const std::string& own_text() const { return own_text_; }
    // It was held, and its file was deleted or replaced since; recheck has not taken it again.
    bool lost() const { return lost_; }

    // Held: records a short text for a second copy to read. The lock file holds nothing of the
    // user's; it is rewritten in place because the lock belongs to the file itself.
    void set_owner(std::string_view text);

    // Held: whether the lock file in the folder is still the file this lock holds. When it was
    // deleted or replaced, the lock is taken again on the file now there (or a new one), with the
    // owner's text; the state then says Held, or Busy when another copy has taken the folder
    // meanwhile, or Unavailable with the reason. A lock lost that way is tried again on each call,
    // so that saving resumes once the other copy has ended. Any other state is returned as it is.
    State recheck();

private:
    State state_ = State::None;
    std::filesystem::path folder_;
    std::string error_;
    std::string owner_;
    std::string own_text_;  // what set_owner recorded, written again when the lock is taken anew
    bool lost_ = false;     // it was held, and its file was deleted or replaced since
    // Closes a held handle (the one thing that differs by system).
    static void release(std::intptr_t handle);
    // Held: whether the name in the folder still leads to the file behind `handle_`.
    bool still_named() const;
    std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
};

}  // namespace platform
