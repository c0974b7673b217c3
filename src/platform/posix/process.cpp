#include "platform/process.hpp"

#include <cstdlib>

namespace platform {

void prepare_environment() { ::setenv("FC_LANG", "zh-cn", 0); }

const char* file_name_encoding() { return "utf-8"; }

ScriptFolders bundled_script_folders() { return {}; }

}  // namespace platform
