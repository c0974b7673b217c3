// What the program sets up about its own process before the toolkit starts.
#pragma once

#include <filesystem>

namespace platform {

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

}  // namespace platform
