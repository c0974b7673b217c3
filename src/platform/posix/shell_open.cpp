#include "platform/shell_open.hpp"

#include "platform/files.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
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

namespace {

// What a program writes to its standard output, when it ends with status 0 within `limit`; it is
// ended otherwise. Started with an argument vector, never through a shell.
std::optional<std::string> output_of(std::vector<std::string> args, std::chrono::milliseconds limit) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (!ended) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char buffer[4096];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) ended = true;
        else if (out.size() < 65536) out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

bool DesktopOpener::shows(const std::filesystem::path& file) {
    if (file.extension() != ".docx") return true;
    std::optional<std::string> id = output_of(
        {mime_query_, "query", "default", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        std::chrono::seconds(3));
    if (!id) return false;
    while (!id->empty() && (id->back() == '\n' || id->back() == '\r' || id->back() == ' ')) id->pop_back();
    // xdg-mime may name several, separated by ";": the first is the one that opens it.
    if (const std::size_t semi = id->find(';'); semi != std::string::npos) id->resize(semi);
    for (const auto& place :
         desktop_entry_places(*id, env_text("XDG_DATA_HOME"), env_text("HOME"), env_text("XDG_DATA_DIRS"))) {
        if (!platform::is_regular_file(place)) continue;
        ReadResult entry = platform::read_file(place, 1 << 20);
        return entry.ok && is_office_entry(entry.data);
    }
    return false;
}

}  // namespace platform
