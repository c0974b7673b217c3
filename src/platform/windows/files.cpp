// The file helpers on Windows: every path reaches the system as UTF-16, files are written through
// CreateFileW/WriteFile/FlushFileBuffers and moved into place with MoveFileExW.
#include "platform/files.hpp"
#include "platform/files_internal.hpp"
#include "platform/utf16.hpp"
#include "platform/windows/win32.hpp"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <thread>

namespace platform {

namespace win32 {

int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_BAD_PATHNAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_INVALID_ACCESS:
        case ERROR_NETWORK_ACCESS_DENIED: return EACCES;
        case ERROR_PRIVILEGE_NOT_HELD: return EPERM;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_BUSY:
        case ERROR_USER_MAPPED_FILE: return EBUSY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS: return EEXIST;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
        case ERROR_FILE_TOO_LARGE: return EFBIG;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
        case ERROR_SECTOR_NOT_FOUND: return EIO;
        default: return 0;
    }
}

std::wstring long_form(const std::filesystem::path& path) {
    const std::wstring& p = path.native();
    // Short paths, and those in the device or the long form already, go as they are.
    if (p.size() < 240 || p.rfind(L"\\\\?\\", 0) == 0 || p.rfind(L"\\\\.\\", 0) == 0) return p;
    DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    if (n == 0) return p;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(p.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return p;
    full.resize(n);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
    return p;
}

DWORD followed_attributes(const std::filesystem::path& path) {
    const std::wstring name = long_form(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return attributes;
    // A link: what it ends at.
    HANDLE h = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return ok ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

std::string describe(DWORD error) {
    if (int e = errno_of(error)) return describe_errno(e);
    switch (error) {
        case ERROR_INVALID_NAME: return "文件名、文件夹名或卷标的写法不正确";
        case ERROR_NOT_READY: return "设备未就绪";
        default: break;
    }
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string what;
    if (n && text) {
        what = utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), n));
        while (!what.empty() && (what.back() == '\n' || what.back() == '\r' || what.back() == ' ' || what.back() == '.')) {
            what.pop_back();
        }
    }
    if (text) LocalFree(text);
    std::string out = "系统错误 " + std::to_string(error);
    if (!what.empty()) out += "：" + what;
    return out;
}

}  // namespace win32

namespace {

std::wstring wide(std::string_view utf8) {
    std::u16string w = utf8_to_utf16(utf8);
    return std::wstring(w.begin(), w.end());
}

std::string narrow(std::wstring_view w) {
    return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size()));
}

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    BOOL close() {
        BOOL ok = TRUE;
        if (valid()) ok = CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

fs::path to_path(std::string_view utf8) {
    // "/" is no character of a Windows file name: a path given with it ("C:/数据", as the toolkit
    // gives paths) is the same path in the system's own form, which every message then shows.
    std::wstring w = wide(utf8);
    std::replace(w.begin(), w.end(), L'/', L'\\');
    return fs::path(std::move(w));
}

std::string to_utf8(const fs::path& path) { return narrow(path.native()); }

std::string describe_error(const std::error_code& error) {
    // std::filesystem gives Win32 codes in the system category, errno values in the generic one.
    if (error.category() == std::system_category()) return win32::describe(static_cast<DWORD>(error.value()));
    return describe_errno(error.value());
}

ReadResult read_file(const fs::path& path, std::uintmax_t max_bytes) {
    ReadResult r;
    Handle h(CreateFileW(win32::long_form(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) {
        DWORD e = GetLastError();
        DWORD attributes = GetFileAttributesW(win32::long_form(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            r.error = describe_errno(EISDIR);
        } else {
            r.error = win32::describe(e);
        }
        return r;
    }
    auto fail = [&](std::string why) {
        r.data.clear();
        r.error = std::move(why);
        return r;
    };
    // A pipe or a device (\\.\pipe\..., CON) in a file's place is never read.
    if (GetFileType(h.get()) != FILE_TYPE_DISK) return fail("不是普通文件（可能是管道或设备文件）");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.get(), &info)) return fail(win32::describe(GetLastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return fail(describe_errno(EISDIR));
    const std::uintmax_t size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > max_bytes) return fail(detail::too_large(size, max_bytes));
    r.data.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) return fail(win32::describe(GetLastError()));
        if (n == 0) break;
        r.data.append(buf, n);
        // A file that grows while it is read is bounded all the same.
        if (r.data.size() > max_bytes) return fail(detail::too_large(r.data.size(), max_bytes));
    }
    r.ok = true;
    return r;
}

Presence presence(const fs::path& path) {
    // The attributes of a link itself, as lstat gives them.
    if (GetFileAttributesW(win32::long_form(path).c_str()) != INVALID_FILE_ATTRIBUTES) return {Presence::State::Present, {}};
    DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_DIRECTORY || e == ERROR_INVALID_NAME) {
        return {Presence::State::Absent, {}};
    }
    return {Presence::State::Unknown, win32::describe(e)};
}

namespace {

// A virus scanner or the search indexer may hold a file open for a moment just after it was
// written: the move is tried again for about a second before it counts as failed.
BOOL move_file(const wchar_t* from, const wchar_t* to, DWORD flags) {
    DWORD wait_ms = 10;
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from, to, flags)) return TRUE;
        DWORD e = GetLastError();
        if ((e != ERROR_SHARING_VIOLATION && e != ERROR_ACCESS_DENIED && e != ERROR_LOCK_VIOLATION) || attempt >= 7) {
            SetLastError(e);
            return FALSE;
        }
        Sleep(wait_ms);
        wait_ms *= 2;
    }
}

// The file a symbolic link (or a chain of them) ends at; the path itself when it is no link.
// Nothing, with `other` set, when the link ends at something other than a file on a disk.
std::optional<fs::path> resolve_links(const fs::path& path, bool& other, std::string& error) {
    DWORD attributes = GetFileAttributesW(win32::long_form(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    Handle h(CreateFileW(win32::long_form(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid()) {
        error = win32::describe(GetLastError());
        return std::nullopt;
    }
    if (GetFileType(h.get()) != FILE_TYPE_DISK) {
        other = true;
        return std::nullopt;
    }
    std::wstring final_path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetFinalPathNameByHandleW(h.get(), final_path.data(), static_cast<DWORD>(final_path.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) {
            error = win32::describe(GetLastError());
            return std::nullopt;
        }
        if (n < final_path.size()) {
            final_path.resize(n);
            break;
        }
        final_path.resize(n + 1);
    }
    // "\\?\C:\..." and "\\?\UNC\server\..." as ordinary paths.
    if (final_path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        final_path = L"\\\\" + final_path.substr(8);
    } else if (final_path.rfind(L"\\\\?\\", 0) == 0) {
        final_path = final_path.substr(4);
    }
    return fs::path(final_path);
}

HANDLE handle_of(const detail::TempFile& temp) { return reinterpret_cast<HANDLE>(temp.handle); }

}  // namespace

namespace detail {

std::optional<std::string> find_write_target(const fs::path& link_or_path, WriteTarget& target) {
    bool other = false;
    std::string link_error;
    std::optional<fs::path> resolved = resolve_links(link_or_path, other, link_error);
    if (other) {
        target.kind = WriteTarget::Kind::Other;
        target.through_link = true;
        return std::nullopt;
    }
    if (!resolved) return link_error;
    target.path = std::move(*resolved);
    target.through_link = target.path != link_or_path;
    const DWORD attributes = GetFileAttributesW(win32::long_form(target.path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        target.kind = WriteTarget::Kind::Absent;
        return std::nullopt;
    }
    target.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? WriteTarget::Kind::Folder : WriteTarget::Kind::File;
    target.system_mode = attributes;
    return std::nullopt;
}

std::optional<std::string> create_temporary(const WriteTarget& target, TempFile& temp, bool& taken) {
    // A file the user made read-only is never written: the save is refused before anything is
    // made, and the program keeps its changes in memory as for any other refused write.
    if (target.kind == WriteTarget::Kind::File && (target.system_mode & FILE_ATTRIBUTE_READONLY)) {
        taken = false;
        return "文件已设为只读（取消文件属性中的“只读”后才能保存）";
    }
    HANDLE h = CreateFileW(win32::long_form(temp.path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        taken = e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS;
        return win32::describe(e);
    }
    temp.handle = reinterpret_cast<std::intptr_t>(h);
    return std::nullopt;
}

std::optional<std::string> write_piece(TempFile& temp, std::string_view piece, std::size_t& written) {
    DWORD n = 0;
    const BOOL ok = WriteFile(handle_of(temp), piece.data(), static_cast<DWORD>(piece.size()), &n, nullptr);
    written = n;
    if (!ok) return win32::describe(GetLastError());
    return std::nullopt;
}

std::optional<std::string> flush_temporary(TempFile& temp) {
    if (!FlushFileBuffers(handle_of(temp))) return win32::describe(GetLastError());
    return std::nullopt;
}

std::optional<std::string> close_temporary(TempFile& temp) {
    const HANDLE h = handle_of(temp);
    temp.handle = -1;
    if (!CloseHandle(h)) return win32::describe(GetLastError());
    return std::nullopt;
}

std::optional<std::string> replace_target(const TempFile& temp, const WriteTarget& target) {
    if (!move_file(win32::long_form(temp.path).c_str(), win32::long_form(target.path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return win32::describe(GetLastError());
    }
    return std::nullopt;
}

void remove_temporary(TempFile& temp) {
    if (temp.handle != -1) CloseHandle(handle_of(temp));
    temp.handle = -1;
    DeleteFileW(win32::long_form(temp.path).c_str());
}

}  // namespace detail

namespace {

// Calls `each` with the name and attributes of every entry of a folder but "." and "..".
template <class F>
bool for_each_entry(const fs::path& folder, F each) {
    const fs::path pattern = folder / L"*";
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileExW(win32::long_form(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    do {
        std::wstring_view name(found.cFileName);
        if (name == L"." || name == L"..") continue;
        each(narrow(name), found.dwFileAttributes);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return true;
}

}  // namespace

std::vector<std::string> remove_stale_temporaries(const fs::path& folder, const std::vector<std::string>& targets) {
    std::vector<std::string> removed;
    for_each_entry(folder, [&](const std::string& name, DWORD attributes) {
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) return;
        bool ours = std::any_of(targets.begin(), targets.end(),
                                [&](const std::string& target) { return detail::is_leftover_of(name, target); });
        if (ours && DeleteFileW(win32::long_form(folder / to_path(name)).c_str())) removed.push_back(name);
    });
    return removed;
}

std::vector<std::string> list_folder(const fs::path& folder) {
    std::vector<std::string> names;
    for_each_entry(folder, [&](const std::string& name, DWORD) { names.push_back(name); });
    return names;
}

std::optional<fs::path> create_unique_folder(const fs::path& folder, std::string_view stem, std::string& reason) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(1, '.');
        name.append(stem).append(1, '.').append(detail::random_suffix());
        fs::path made = folder / to_path(name);
        if (CreateDirectoryW(win32::long_form(made).c_str(), nullptr)) return made;
        DWORD e = GetLastError();
        if (e != ERROR_ALREADY_EXISTS && e != ERROR_FILE_EXISTS) {
            reason = win32::describe(e);
            return std::nullopt;
        }
    }
    reason = describe_errno(EEXIST);
    return std::nullopt;
}

std::optional<std::string> rename_no_replace(const fs::path& from, const fs::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the system itself refuses an existing target.
    if (move_file(win32::long_form(from).c_str(), win32::long_form(to).c_str(), MOVEFILE_WRITE_THROUGH)) return std::nullopt;
    return win32::describe(GetLastError());
}

std::optional<std::string> create_directories(const fs::path& path) {
    // The missing folders, innermost first, then made outermost first.
    std::vector<fs::path> missing;
    fs::path p = path;
    while (!p.empty()) {
        DWORD attributes = GetFileAttributesW(win32::long_form(p).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return describe_errno(ENOTDIR);
            break;
        }
        missing.push_back(p);
        fs::path parent = p.parent_path();
        if (parent == p) break;
        p = parent;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!CreateDirectoryW(win32::long_form(*it).c_str(), nullptr)) {
            DWORD e = GetLastError();
            if (e == ERROR_ALREADY_EXISTS && platform::is_directory(*it)) continue;
            return e == ERROR_ALREADY_EXISTS ? describe_errno(ENOTDIR) : win32::describe(e);
        }
    }
    if (!platform::is_directory(path)) return describe_errno(ENOTDIR);
    return std::nullopt;
}

bool exists(const fs::path& path) { return win32::followed_attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool is_directory(const fs::path& path) {
    const DWORD attributes = win32::followed_attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_own_folder(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(win32::long_form(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool is_regular_file(const fs::path& path) {
    const DWORD attributes = win32::followed_attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

std::optional<FileStamp> file_stamp(const fs::path& path) {
    Handle h(CreateFileW(win32::long_form(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid() || GetFileType(h.get()) != FILE_TYPE_DISK) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    return FileStamp{(static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                     static_cast<long long>((static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                            info.ftLastWriteTime.dwLowDateTime)};
}

fs::path home_folder() {
    // The user's profile folder (%USERPROFILE%), where the data folder lives as on every system.
    wchar_t* profile = nullptr;
    fs::path out;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &profile)) && profile && *profile) {
        out = fs::path(profile);
    }
    if (profile) CoTaskMemFree(profile);
    if (out.empty()) {
        const wchar_t* env = _wgetenv(L"USERPROFILE");
        if (env && *env) out = fs::path(env);
    }
    return out;
}

}  // namespace platform
