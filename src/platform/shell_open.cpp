#include "platform/shell_open.hpp"

#include "platform/files.hpp"

#include <cerrno>

#ifdef _WIN32
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace platform {

std::string describe_open_status(int exit_status) {
    switch (exit_status) {
        case 2: return "文件不存在";
        case 3: return "系统中没有可以打开这类文件的应用程序";
        case 4: return "打开文件的应用程序未能启动";
        default: return "打开失败（返回值 " + std::to_string(exit_status) + "）";
    }
}

#ifdef _WIN32

DesktopOpener::~DesktopOpener() = default;

std::optional<std::string> DesktopOpener::open(const std::filesystem::path& file) {
    // The shell opens the file itself: there is no process of ours to wait for.
    static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    (void)com;
    std::wstring path = std::filesystem::absolute(file).wstring();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info)) return std::nullopt;
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return describe_open_status(2);
        case ERROR_NO_ASSOCIATION: return describe_open_status(3);
        case ERROR_ACCESS_DENIED: return describe_errno(EACCES);
        default: return describe_open_status(4);
    }
}

std::vector<OpenFailure> DesktopOpener::poll() { return {}; }

#else

DesktopOpener::~DesktopOpener() {
    // Reap what has already ended; the rest are left to init when the program exits.
    poll();
}

std::optional<std::string> DesktopOpener::open(const std::filesystem::path& file) {
    // xdg-open takes no "--": an absolute path never begins with "-".
    std::filesystem::path absolute = file.is_absolute() ? file : std::filesystem::absolute(file);
    std::string program = program_;
    std::string arg = absolute.string();
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        if (rc == ENOENT) return "找不到打开文件的程序 " + program + "（请安装 xdg-utils）";
        return describe_errno(rc);
    }
    children_.push_back({pid, absolute});
    return std::nullopt;
}

std::vector<OpenFailure> DesktopOpener::poll() {
    std::vector<OpenFailure> failures;
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        pid_t r = ::waitpid(it->pid, &status, WNOHANG);
        if (r == 0) {
            ++it;
            continue;
        }
        if (r == it->pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
                failures.push_back({it->file, describe_open_status(WEXITSTATUS(status))});
            } else if (WIFSIGNALED(status)) {
                failures.push_back({it->file, "打开文件的程序异常结束"});
            }
        }
        it = children_.erase(it);
    }
    return failures;
}

#endif

}  // namespace platform
