// One running copy of the program per data folder: an advisory lock on a lock file in the folder,
// held for the life of the process. The system drops it when the process ends, however it ends,
// so a copy that was killed never blocks the next start.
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
    // Unavailable: why, in Chinese.
    const std::string& error() const { return error_; }
    // Busy: what the holder recorded with set_owner (how a second copy can reach it).
    const std::string& owner() const { return owner_; }

    // Held: records a short text for a second copy to read. The lock file holds nothing of the
    // user's; it is rewritten in place because the lock belongs to the file itself.
    void set_owner(std::string_view text);

private:
    State state_ = State::None;
    std::string error_;
    std::string owner_;
    // Closes a held handle (the one thing that differs by system).
    static void release(std::intptr_t handle);
    std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
};

}  // namespace platform
