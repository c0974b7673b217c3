#include "platform/shell_open.hpp"

#include "platform/files.hpp"
#include "platform/windows/win32.hpp"

#include <cerrno>
#include <objbase.h>
#include <shellapi.h>

namespace platform {

DesktopOpener::~DesktopOpener() = default;

// The shell's own association decides; where there is none, the launch fails and the page opens.
bool DesktopOpener::shows(const std::filesystem::path&) { return true; }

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

}  // namespace platform
