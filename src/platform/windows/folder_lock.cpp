// The data-folder lock on Windows: LockFileEx on a byte range far beyond anything the lock file
// holds, so that a second copy can still read the owner's text at the start of the file. The
// system releases the lock when the process ends, however it ends.
#include "platform/folder_lock.hpp"

#include "platform/files.hpp"
#include "platform/windows/win32.hpp"

#include <utility>

namespace platform {

namespace {

// The locked byte: at 2^62, where no lock file ever reaches.
constexpr DWORD kLockOffsetHigh = 0x40000000;

HANDLE as_handle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

FolderLock FolderLock::acquire(const std::filesystem::path& folder) {
    FolderLock lock;
    const std::filesystem::path file = folder / kLockFileName;
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // FILE_FLAG_OPEN_REPARSE_POINT: a link in the lock file's place is opened as itself, never
    // followed to create a file elsewhere.
    constexpr DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE && (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT)) {
        h = CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
    }
    if (h == INVALID_HANDLE_VALUE) {
        lock.state_ = State::Unavailable;
        lock.error_ = win32::describe(GetLastError());
        return lock;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(h);
        lock.state_ = State::Unavailable;
        lock.error_ = "锁文件不是普通文件";
        return lock;
    }
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        DWORD e = GetLastError();
        if (e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING || e == ERROR_SHARING_VIOLATION) {
            char buf[256];
            DWORD n = 0;
            OVERLAPPED start{};
            if (ReadFile(h, buf, sizeof buf, &n, &start) && n > 0) lock.owner_.assign(buf, n);
            lock.state_ = State::Busy;
        } else {
            lock.state_ = State::Unavailable;
            lock.error_ = win32::describe(e);
        }
        CloseHandle(h);
        return lock;
    }
    lock.handle_ = reinterpret_cast<std::intptr_t>(h);
    lock.state_ = State::Held;
    return lock;
}

void FolderLock::release(std::intptr_t handle) { CloseHandle(as_handle(handle)); }

void FolderLock::set_owner(std::string_view text) {
    if (handle_ == -1) return;
    HANDLE h = as_handle(handle_);
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) return;
    DWORD n = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
}

}  // namespace platform
