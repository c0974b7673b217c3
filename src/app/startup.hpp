// Start-up: the data folder, the store, the seeding-date file and the variety table.
#pragma once

#include "app/state.hpp"

#include <string>
#include <vector>

namespace app {

struct StartupEnv {
    fs::path home;            // the user's home folder
    fs::path program_folder;  // the working folder at start
};

StartupEnv process_env();

// <home>/QZ_fold/{short name}_data
fs::path 创建文件夹路径(const fs::path& home, const std::string& short_name);

// Fills the state from the data files. Returns what the user should be told once the start window
// is shown (in Chinese, one paragraph each); nothing is shown from here.
std::vector<std::string> load_startup(AppState& state, const StartupEnv& env);

}  // namespace app
