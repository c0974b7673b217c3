// Helpers shared by the Windows implementations of the platform layer.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace platform::win32 {

// The errno value that names the same failure as a Win32 error code, 0 when there is none.
int errno_of(DWORD error);

// A Win32 error described in Chinese: the same text as the POSIX code gives for the same
// failure, else the system's own text with the code.
std::string describe(DWORD error);

}  // namespace platform::win32
