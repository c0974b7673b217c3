#include "platform/process.hpp"

#include <csignal>
#include <cstdlib>

namespace platform {

void survive_file_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }

void prepare_environment() { ::setenv("FC_LANG", "zh-cn", 0); }

const char* file_name_encoding() { return "utf-8"; }

ScriptFolders bundled_script_folders() { return {}; }

void mark_running() {}

std::vector<std::filesystem::path> installed_program_folders() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    // <prefix>/libexec/tesmir/tesmir → <prefix>/share/tesmir
    return {exe.parent_path().parent_path().parent_path() / "share" / "tesmir"};
}

}  // namespace platform
