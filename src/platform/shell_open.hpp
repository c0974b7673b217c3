// Opening a file with the application the desktop associates with it, behind a seam.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct OpenFailure {
    std::filesystem::path file;
    std::string reason;  // in Chinese
};

class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    // Starts the associated application. Returns the reason in Chinese when it could not be started.
    virtual std::optional<std::string> open(const std::filesystem::path& file) = 0;
    // Launches still waiting for their outcome; poll() collects those that have failed since.
    virtual bool pending() const { return false; }
    virtual std::vector<OpenFailure> poll() { return {}; }
};

// Linux: xdg-open started with an argument vector (never through a shell). It may run as long as the
// application it opens, so it is not waited for: poll() reaps it without blocking.
// Windows: ShellExecuteExW.
class DesktopOpener final : public ShellOpener {
public:
    explicit DesktopOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~DesktopOpener() override;
    std::optional<std::string> open(const std::filesystem::path& file) override;
    bool pending() const override { return !children_.empty(); }
    std::vector<OpenFailure> poll() override;

private:
    struct Child {
        int pid;
        std::filesystem::path file;
    };
    std::string program_;
    std::vector<Child> children_;
};

// xdg-open's exit status as a reason for the user.
std::string describe_open_status(int exit_status);

}  // namespace platform
