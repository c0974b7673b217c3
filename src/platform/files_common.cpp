// The file helpers that are the same on every system.
#include "platform/files.hpp"
#include "platform/files_internal.hpp"
#include "store/utf8.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <system_error>

namespace platform {

std::string describe_errno(int e) {
    switch (e) {
        case ENOENT: return "文件或文件夹不存在";
        case EACCES: return "没有访问权限";
        case EPERM: return "操作不被允许";
        case ENOSPC: return "磁盘空间不足";
#ifdef EDQUOT
        case EDQUOT: return "超出磁盘配额";
#endif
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
        case EFBIG: return "文件超出了系统允许的大小";
        case EXDEV: return "不能跨文件系统移动";
        default: break;
    }
    return std::string("系统错误：") + std::strerror(e);
}

namespace detail {

std::string describe_size(std::uintmax_t bytes) {
    const std::uintmax_t mb = 1024 * 1024;
    if (bytes >= mb) return std::to_string((bytes + mb - 1) / mb) + " MB";  // rounded up: never "256 MB" for more
    return std::to_string(bytes) + " 字节";
}

std::string too_large(std::uintmax_t size, std::uintmax_t max_bytes) {
    return "文件过大（" + describe_size(size) + "，最多可读取 " + describe_size(max_bytes) + "）";
}

std::string random_suffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned long long> counter{0};
    thread_local std::mt19937_64 random([] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device() ^
               static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    }());
    unsigned long long bits = random() ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string out;
    for (int i = 0; i < 6; ++i) {
        out.push_back(kChars[bits % 62]);
        bits /= 62;
    }
    return out;
}

}  // namespace detail

bool is_temporary_of(std::string_view name, std::string_view target) {
    const std::string_view tag = kTemporaryTag;
    if (name.size() != 1 + target.size() + tag.size() + 6 || name[0] != '.' || name.substr(1, target.size()) != target ||
        name.substr(1 + target.size(), tag.size()) != tag) {
        return false;
    }
    for (char c : name.substr(1 + target.size() + tag.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

namespace detail {

bool is_leftover_of(std::string_view name, std::string_view target) {
    const std::size_t tail = std::string_view(kTemporaryTag).size() + 6;
    if (name.size() < 1 + target.size() + tail) return false;
    // The file written: the target itself, or a copy kept beside it ("<target>.<tag>").
    const std::string_view written = name.substr(1, name.size() - 1 - tail);
    if (written != target && !(written.size() > target.size() + 1 && written.substr(0, target.size()) == target &&
                               written[target.size()] == '.')) {
        return false;
    }
    return is_temporary_of(name, written);
}

}  // namespace detail

std::optional<std::string> too_large_to_write(std::uintmax_t size) {
    if (size <= kMaxDataFileBytes) return std::nullopt;
    return "要写入的内容有 " + detail::describe_size(size) + "，超过程序能读取的上限 " +
           detail::describe_size(kMaxDataFileBytes) + "，写入后将无法再读取，因此没有写入；请删去一些内容后再保存";
}

std::string describe_missing_folder(const fs::path& folder) {
    std::string why = "文件夹“" + to_utf8(folder) + "”不存在";
    // The nearest folder above it that is there: where it would have to be made.
    fs::path above = folder.parent_path();
    while (!above.empty() && presence(above).state == Presence::State::Absent) {
        fs::path next = above.parent_path();
        if (next == above) break;
        above = next;
    }
    if (above.empty() || !platform::is_directory(above)) return why;
    if (auto refused = check_writable(above)) why += "，也无法在“" + to_utf8(above) + "”中建立它：" + *refused;
    return why;
}

bool is_valid_utf8(std::string_view bytes) { return store::utf8::valid(bytes, store::utf8::Rules::Strict); }

}  // namespace platform
