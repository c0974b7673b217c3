// What the program sets up about its own process before the toolkit starts.
#pragma once

#include <filesystem>
#include <vector>

namespace platform {

// A write past the largest file the system lets this process make (a limit set with `ulimit -f`)
// fails with its own error, which a save reports like any other failure, the changes staying in
// memory: on POSIX the signal that would otherwise end the process (SIGXFSZ) is ignored. Nothing
// elsewhere. Called first at start-up.
void survive_file_size_limit();

// Environment the toolkit's fonts and the like need (the Simplified Chinese glyph forms of the CJK
// fonts on X11, whatever the locale).
void prepare_environment();

// The encoding of the system's file names, for the toolkit to use whatever the locale says: file
// names on a Linux desktop are UTF-8 even under the C locale, where Tcl would take them as
// ISO 8859-1. Empty where the toolkit reaches files through wide-character calls anyway.
const char* file_name_encoding();

// The Tcl and Tk script libraries shipped beside the program (bin/../lib/tcl8.6 and tk8.6), when
// the program carries its own toolkit; empty paths when the system's toolkit finds its own.
struct ScriptFolders {
    std::filesystem::path tcl, tk;
};
ScriptFolders bundled_script_folders();

// Where an installed copy keeps its program folder (the shipped data, pictures, help), found from
// the program's own executable: Windows, the install folder above bin\Tesmir.exe; Linux, the
// package's share/tesmir beside libexec/tesmir/tesmir. Empty when the executable cannot be told.
std::vector<std::filesystem::path> installed_program_folders();

// The name of the mark a running copy holds, for the Windows installer and uninstaller to find
// (they refuse to replace or remove the program's files while a copy runs).
inline constexpr const wchar_t* kRunningMarkName = L"Global\\TesmirProgramRunning";

// Marks this process as a running copy of the program for as long as it lives: on Windows a named
// mutex the system drops when the process ends, however it ends; nothing elsewhere.
void mark_running();

}  // namespace platform
