#include "platform/shell_open.hpp"

#include "platform/files.hpp"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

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

}  // namespace platform
