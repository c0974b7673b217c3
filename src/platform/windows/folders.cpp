#include "platform/folders.hpp"

#include "platform/files.hpp"

#include <windows.h>

#include <cerrno>
#include <random>

namespace platform {

std::vector<std::string> list_folder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder / L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(to_utf8(std::filesystem::path(name)));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

std::optional<std::filesystem::path> make_temp_folder(const std::filesystem::path& folder, const std::string& stem,
                                                      std::string& reason) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "." + stem + ".";
        for (int k = 0; k < 6; ++k) name += letters[pick() % 62];
        std::filesystem::path candidate = folder / to_path(name);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate;
        DWORD e = GetLastError();
        if (e == ERROR_ALREADY_EXISTS) continue;
        reason = describe_errno(e == ERROR_PATH_NOT_FOUND || e == ERROR_FILE_NOT_FOUND ? ENOENT
                                : e == ERROR_ACCESS_DENIED                             ? EACCES
                                : e == ERROR_DISK_FULL                                 ? ENOSPC
                                                                                       : EIO);
        return std::nullopt;
    }
    reason = describe_errno(EEXIST);
    return std::nullopt;
}

}  // namespace platform
