#include "platform/folder_lock.hpp"

#include "platform/files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

FolderLock FolderLock::acquire(const std::filesystem::path& folder) {
    FolderLock lock;
    const std::filesystem::path file = folder / kLockFileName;
    // Never follows a link, never waits on a FIFO put in its place.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | flags);
    if (fd < 0) {
        lock.state_ = State::Unavailable;
        lock.error_ = describe_errno(errno);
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

void FolderLock::set_owner(std::string_view text) {
    if (handle_ < 0) return;
    const int fd = static_cast<int>(handle_);
    if (::ftruncate(fd, 0) != 0) return;
    ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
    (void)n;
}

}  // namespace platform
