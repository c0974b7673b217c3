#include "platform/process.hpp"

#include <windows.h>

#include <system_error>
#include <vector>

namespace platform {

void prepare_environment() {}

const char* file_name_encoding() { return ""; }

ScriptFolders bundled_script_folders() {
    // The program's own Tcl/Tk, so that a TCL_LIBRARY set for another Tcl never takes over.
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) break;
        buf.resize(buf.size() * 2);
    }
    std::filesystem::path lib = std::filesystem::path(buf.data()).parent_path().parent_path() / L"lib";
    std::error_code ec;
    if (!std::filesystem::is_directory(lib / L"tcl8.6", ec) || !std::filesystem::is_directory(lib / L"tk8.6", ec)) {
        return {};
    }
    return {lib / L"tcl8.6", lib / L"tk8.6"};
}

}  // namespace platform
