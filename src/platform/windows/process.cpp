#include "platform/process.hpp"

#include <windows.h>

#include <system_error>
#include <vector>

namespace platform {

// Windows has no signal for a file grown past a limit: the write fails with its error.
void survive_file_size_limit() {}

void prepare_environment() {}

const char* file_name_encoding() { return ""; }

namespace {
// The program's own executable, or an empty path.
std::filesystem::path executable() {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) break;
        buf.resize(buf.size() * 2);
    }
    return std::filesystem::path(buf.data());
}
}  // namespace

void mark_running() {
    // Held, never closed: the handle lives as long as the process. A copy already running keeps
    // the mutex existing; this one opens the same (ERROR_ALREADY_EXISTS), which is all it needs.
    static HANDLE mark = CreateMutexW(nullptr, FALSE, kRunningMarkName);
    (void)mark;
}

ScriptFolders bundled_script_folders() {
    // The program's own Tcl/Tk, so that a TCL_LIBRARY set for another Tcl never takes over.
    const std::filesystem::path exe = executable();
    if (exe.empty()) return {};
    std::filesystem::path lib = exe.parent_path().parent_path() / L"lib";
    std::error_code ec;
    if (!std::filesystem::is_directory(lib / L"tcl8.6", ec) || !std::filesystem::is_directory(lib / L"tk8.6", ec)) {
        return {};
    }
    return {lib / L"tcl8.6", lib / L"tk8.6"};
}

std::vector<std::filesystem::path> installed_program_folders() {
    const std::filesystem::path exe = executable();
    if (exe.empty()) return {};
    return {exe.parent_path().parent_path()};
}

}  // namespace platform
