#include "platform/files.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace platform {

fs::path to_path(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string to_utf8(const fs::path& path) {
    std::u8string s = path.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

std::string describe_errno(int e) {
    switch (e) {
        case ENOENT: return "文件或文件夹不存在";
        case EACCES: return "没有访问权限";
        case EPERM: return "操作不被允许";
        case ENOSPC: return "磁盘空间不足";
        case EDQUOT: return "超出磁盘配额";
        case EROFS: return "文件系统为只读";
        case EISDIR: return "该路径是一个文件夹";
        case ENOTDIR: return "路径中的某一级不是文件夹";
        case EEXIST: return "已存在同名的文件或文件夹";
        case ENOTEMPTY: return "文件夹不为空";
        case ENAMETOOLONG: return "路径过长";
        case EIO: return "输入输出错误";
        case EBUSY: return "文件正被占用";
        case EMFILE:
        case ENFILE: return "打开的文件过多";
        case ELOOP: return "符号链接层次过多";
        case EFBIG: return "文件过大";
        case EXDEV: return "不能跨文件系统移动";
        default: break;
    }
    return std::string("系统错误：") + std::strerror(e);
}

ReadResult read_file(const fs::path& path) {
    ReadResult r;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = describe_errno(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            r.error = describe_errno(EISDIR);
            return r;
        }
        if (st.st_size > 0) r.data.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = describe_errno(errno);
            r.data.clear();
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        r.data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    r.ok = true;
    return r;
}

namespace {
WriteFaultHook g_write_fault_hook = nullptr;
constexpr std::size_t kChunk = 256 * 1024;
}

void set_write_fault_hook(WriteFaultHook hook) { g_write_fault_hook = hook; }

std::optional<std::string> write_file_atomic(const fs::path& path, std::string_view data) {
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string temp_name(".");
    temp_name.append(path.filename().string()).append(".XXXXXX");
    std::string tmpl = (folder / temp_name).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');

    struct stat target {};
    bool had_target = ::stat(path.c_str(), &target) == 0;
    if (had_target && S_ISDIR(target.st_mode)) return describe_errno(EISDIR);

    if (g_write_fault_hook) {
        if (int e = g_write_fault_hook(WriteStep::Create, 0)) return describe_errno(e);
    }
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return describe_errno(errno);

    auto fail = [&](int e) -> std::optional<std::string> {
        ::close(fd);
        ::unlink(name.data());
        return describe_errno(e);
    };

    // Keep the old file's permissions; a new file gets the usual ones.
    mode_t mode = 0666;
    if (had_target) {
        mode = target.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd, mode) != 0) return fail(errno);

    std::size_t written = 0;
    while (written < data.size()) {
        if (g_write_fault_hook) {
            if (int e = g_write_fault_hook(WriteStep::Write, written)) return fail(e);
        }
        // Written in pieces, so that a failure part-way is a real possibility the seam can stage.
        ssize_t n = ::write(fd, data.data() + written, std::min<std::size_t>(data.size() - written, kChunk));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (g_write_fault_hook) {
        if (int e = g_write_fault_hook(WriteStep::Sync, written)) return fail(e);
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(name.data());
        return describe_errno(e);
    }
    if (g_write_fault_hook) {
        if (int e = g_write_fault_hook(WriteStep::Rename, written)) {
            ::unlink(name.data());
            return describe_errno(e);
        }
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(name.data());
        return describe_errno(e);
    }
    // Make the rename itself durable.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return std::nullopt;
}

bool exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool is_directory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool is_regular_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> create_directories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return describe_errno(ec.value());
    if (!platform::is_directory(path)) return describe_errno(ENOTDIR);
    return std::nullopt;
}

bool is_valid_utf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        unsigned c = s[i];
        std::size_t len = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        i += len;
    }
    return true;
}

fs::path home_folder() {
#ifdef _WIN32
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    if (home && *home) return to_path(home);
    return fs::current_path();
}

}  // namespace platform
