#include "platform/folder_lock.hpp"

#include "platform/files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

// A lock file that is a symbolic link is never followed (O_NOFOLLOW says ELOOP for it).
std::string why_not_opened(const std::filesystem::path& file, int error) {
    struct stat st {};
    if (error == ELOOP && ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        return "锁文件是一个符号链接，程序不会跟随链接去使用别处的文件（可删除该链接，程序会重新建立锁文件）";
    }
    return describe_errno(error);
}

}  // namespace

FolderLock FolderLock::acquire(const std::filesystem::path& folder) {
    FolderLock lock;
    lock.folder_ = folder;
    const std::filesystem::path file = folder / kLockFileName;
    // Never follows a link, never waits on a FIFO put in its place.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A folder the program cannot write: an existing lock file can still be locked for reading.
        const int first = errno;
        fd = ::open(file.c_str(), O_RDONLY | flags);
        // No lock file there: the reason is why none could be made, not that there is none.
        if (fd < 0 && errno == ENOENT) errno = first;
    }
    if (fd < 0) {
        lock.state_ = State::Unavailable;
        lock.error_ = why_not_opened(file, errno);
        return lock;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        lock.state_ = State::Unavailable;
        lock.error_ = "锁文件不是普通文件";
        return lock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        if (e == EWOULDBLOCK) {
            char buf[256];
            ssize_t n = ::pread(fd, buf, sizeof buf, 0);
            if (n > 0) lock.owner_.assign(buf, static_cast<std::size_t>(n));
            lock.state_ = State::Busy;
        } else {
            lock.state_ = State::Unavailable;
            lock.error_ = describe_errno(e);
        }
        ::close(fd);
        return lock;
    }
    lock.handle_ = fd;
    lock.state_ = State::Held;
    return lock;
}

void FolderLock::release(std::intptr_t handle) { ::close(static_cast<int>(handle)); }

bool FolderLock::still_named() const {
    struct stat held {}, named {};
    if (::fstat(static_cast<int>(handle_), &held) != 0) return false;
    if (::lstat((folder_ / kLockFileName).c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void FolderLock::set_owner(std::string_view text) {
    own_text_ = std::string(text);
    if (handle_ < 0) return;
    const int fd = static_cast<int>(handle_);
    if (::ftruncate(fd, 0) != 0) return;
    ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
    (void)n;
}

}  // namespace platform
