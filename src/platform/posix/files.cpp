/*
 * File access on POSIX systems: whole-file reads, replacing a file through a temporary one, folder
 * listing and creation, and path queries. Failures mostly come back as text made from errno, with
 * an empty optional meaning success. Replacing a file is split into steps that share a WriteTarget
 * and a TempFile: the target is found through its links, the temporary created, written piece by
 * piece, flushed, closed and then renamed over the target. The TempFile's handle holds the open
 * descriptor and is -1 once closed, which the cleanup step relies on.
 */
#include "platform/files.hpp"
#include "platform/files_internal.hpp"

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

namespace platform {

// Going through char8_t tells the path class that the bytes are UTF-8, whatever the locale.
fs::path to_path(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string to_utf8(const fs::path& path) {
    std::u8string s = path.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

std::string describe_error(const std::error_code& error) { return describe_errno(error.value()); }

// The checks use fstat on the open descriptor, not the path, so they describe the very file that
// is read even if the name is given to another meanwhile.
ReadResult read_file(const fs::path& path, std::uintmax_t max_bytes) {
    ReadResult r;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer forever; O_NOCTTY: a terminal
    // device in a file's place never becomes ours.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        r.error = describe_errno(errno);
        return r;
    }
    // Callers build the message from errno as the argument, so it is read before close can change
    // it. Data read so far is dropped: a failed result carries no partial content.
    auto fail = [&](std::string why) {
        ::close(fd);
        r.data.clear();
        r.error = std::move(why);
        return r;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(describe_errno(errno));
    if (S_ISDIR(st.st_mode)) return fail(describe_errno(EISDIR));
    if (!S_ISREG(st.st_mode)) return fail("不是普通文件（可能是管道或设备文件）");
    // A lambda, so that the message is made from st_size as it stands when called; the read loop
    // updates it first.
    const auto too_large = [&] { return detail::too_large(static_cast<std::uintmax_t>(st.st_size), max_bytes); };
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) return fail(too_large());
    // Non-blocking mode was only needed for the open; the reads below are ordinary ones.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The size is only a hint for the allocation. Reading goes on to end of file, so a file that
    // reports size 0 but has content, as those in /proc do, is still read.
    if (st.st_size > 0) r.data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(describe_errno(errno));
        }
        if (n == 0) break;
        r.data.append(buf, static_cast<std::size_t>(n));
        // A file that grows while it is read is bounded all the same.
        if (r.data.size() > max_bytes) {
            st.st_size = static_cast<off_t>(r.data.size());
            return fail(too_large());
        }
    }
    ::close(fd);
    r.ok = true;
    return r;
}

// lstat looks at the name itself, so a dangling link counts as present. Unknown covers cases such
// as a folder that may not be searched, where absence is not established.
Presence presence(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return {Presence::State::Present, {}};
    int e = errno;
    if (e == ENOENT || e == ENOTDIR) return {Presence::State::Absent, {}};
    return {Presence::State::Unknown, describe_errno(e)};
}

namespace {
// Follows a chain of symbolic links to the path they end at (which may not exist yet).
std::optional<fs::path> resolve_links(fs::path path, int& error) {
    // The bound ends a cycle: a link to itself uses up its 40 hops and gives ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            error = ec.value();
            return std::nullopt;
        }
        // A relative target counts from the folder of the link: /a/link pointing to b/c gives
        // /a/b/c.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    error = ELOOP;
    return std::nullopt;
}

int fd_of(const detail::TempFile& temp) { return static_cast<int>(temp.handle); }
}  // namespace

namespace detail {

// The path is resolved first because a rename onto a symbolic link would replace the link and
// leave the file behind it untouched.
std::optional<std::string> find_write_target(const fs::path& link_or_path, WriteTarget& target) {
    int link_error = 0;
    std::optional<fs::path> resolved = resolve_links(link_or_path, link_error);
    if (!resolved) return describe_errno(link_error);
    target.path = std::move(*resolved);
    target.through_link = target.path != link_or_path;
    struct stat st {};
    if (::stat(target.path.c_str(), &st) != 0) {
        target.kind = WriteTarget::Kind::Absent;
        return std::nullopt;
    }
    target.kind = S_ISDIR(st.st_mode) ? WriteTarget::Kind::Folder
                  : S_ISREG(st.st_mode) ? WriteTarget::Kind::File
                                        : WriteTarget::Kind::Other;
    target.system_mode = st.st_mode;
    return std::nullopt;
}

// O_EXCL refuses an existing name, links included; `taken` then tells that failure from the
// others, so that another name can be tried. Until fchmod the file is open to its owner alone.
std::optional<std::string> create_temporary(const WriteTarget& target, TempFile& temp, bool& taken) {
    int fd = ::open(temp.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int e = errno;
        taken = e == EEXIST;
        return describe_errno(e);
    }
    // Keep the old file's permissions, except that its owner can always read and write the new
    // one (an old file without them must not make the store unreadable for good); a new file gets
    // the usual ones.
    mode_t mode = 0666;
    if (target.kind != WriteTarget::Kind::Absent) {
        // An old mode of 0444 becomes 0644, and 0640 stays as it is.
        mode = (static_cast<mode_t>(target.system_mode) & 07777) | S_IRUSR | S_IWUSR;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 turns
        // 0666 into 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        int e = errno;
        ::close(fd);
        ::unlink(temp.path.c_str());
        return describe_errno(e);
    }
    temp.handle = fd;
    return std::nullopt;
}

// May write less than the piece: the caller goes on from `written`. An interrupted call is
// reported as success with 0 bytes, to be tried again.
std::optional<std::string> write_piece(TempFile& temp, std::string_view piece, std::size_t& written) {
    written = 0;
    ssize_t n = ::write(fd_of(temp), piece.data(), piece.size());
    if (n < 0) {
        if (errno == EINTR) return std::nullopt;
        return describe_errno(errno);
    }
    written = static_cast<std::size_t>(n);
    return std::nullopt;
}

// Needed before replace_target: otherwise a crash could leave the new name on disk without its
// contents.
std::optional<std::string> flush_temporary(TempFile& temp) {
    if (::fsync(fd_of(temp)) != 0) return describe_errno(errno);
    return std::nullopt;
}

std::optional<std::string> close_temporary(TempFile& temp) {
    const int fd = fd_of(temp);
    temp.handle = -1;  // never closed twice: the descriptor is gone even when close fails
    if (::close(fd) != 0) return describe_errno(errno);
    return std::nullopt;
}

// The rename swaps the file in one step, so readers see the old or the new one whole; both paths
// must be on one file system. By the time the folder is synced the replacement has happened, so a
// failure there is not reported.
std::optional<std::string> replace_target(const TempFile& temp, const WriteTarget& target) {
    if (::rename(temp.path.c_str(), target.path.c_str()) != 0) return describe_errno(errno);
    // Make the rename itself durable.
    int dfd = ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return std::nullopt;
}

void remove_temporary(TempFile& temp) {
    if (temp.handle >= 0) ::close(fd_of(temp));
    temp.handle = -1;
    ::unlink(temp.path.c_str());
}

}  // namespace detail

// Only regular files are unlinked, judged by lstat so that a link with a matching name is left
// alone. The result names those really removed; an unreadable folder gives none.
std::vector<std::string> remove_stale_temporaries(const fs::path& folder, const std::vector<std::string>& targets) {
    std::vector<std::string> removed;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        bool ours = std::any_of(targets.begin(), targets.end(),
                                [&](const std::string& target) { return detail::is_leftover_of(name, target); });
        if (!ours) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(it->path().c_str()) == 0) removed.push_back(name);
    }
    return removed;
}

// A folder that cannot be opened gives an empty list, just like an empty one.
std::vector<std::string> list_folder(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

std::optional<fs::path> create_unique_folder(const fs::path& folder, std::string_view stem, std::string& reason) {
    std::string name = ".";
    name.append(stem).append(".XXXXXX");
    std::string tmpl = (folder / to_path(name)).string();
    // mkdtemp writes the chosen letters over the X's, so it needs a writable, null-terminated
    // buffer. A stem of "x" gives a hidden folder named like ".x.Ab12Cd", accessible to its owner
    // only.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        reason = describe_errno(errno);
        return std::nullopt;
    }
    return fs::path(buf.data());
}

std::optional<std::string> rename_no_replace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return std::nullopt;
    int e = errno;
    // Other errors, EEXIST among them, are final; these two mean the flag or the call is not
    // supported.
    if (e != EINVAL && e != ENOSYS) return describe_errno(e);
    // A file system without the no-replace flag: look first, then rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return describe_errno(EEXIST);
    if (::rename(from.c_str(), to.c_str()) != 0) return describe_errno(errno);
    return std::nullopt;
}

// Folders that already exist are no error; the check afterwards makes sure that the path really is
// a folder.
std::optional<std::string> create_directories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return describe_error(ec);
    if (!platform::is_directory(path)) return describe_errno(ENOTDIR);
    return std::nullopt;
}

fs::path home_folder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return to_path(home);
    // No HOME (a service, a stripped environment): the account's own home folder.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit.
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    // A user without an entry gives 0 with `found` null, hence both tests. The strings of `pw` lie
    // in `buf`, so the path is copied out before returning.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
        return fs::path(found->pw_dir);
    }
    return {};
}

bool exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool is_directory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A link to a folder does not count, and the owner must be the effective user.
bool is_own_folder(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool is_regular_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Follows links, so the stamp is that of the file behind one. The time is in nanoseconds: 2 s and
// 5 ns give 2000000005, which tells apart two changes within one second.
std::optional<FileStamp> file_stamp(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{static_cast<std::uintmax_t>(st.st_size),
                     static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace platform
