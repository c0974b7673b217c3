// Start-up as the shell runs it: the data folder's reading lives in the core (core/startup.hpp,
// core/data_folder.hpp); these are its names in the shell.
#pragma once

#include "core/startup.hpp"

namespace app {

using core::AppState;
using core::load_data_files;
using core::load_startup;
using core::locate_data_folder;
using core::process_env;
using core::StartupEnv;

}  // namespace app
