// The start-up tests' fixture: a home folder and a program folder of their own, and the texts they
// put there. Shared by the tests every system runs and those of one system's own files.
#pragma once

#include "app/startup.hpp"
#include "core/data_folder.hpp"
#include "platform/files.hpp"
#include "platform/folder_lock.hpp"
#include "program_files.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

inline const char* const kShippedStore = R"({"\u82b1\u751f": {"\u751f\u80b2\u671f": {}}, "from": "program folder"})";
inline const char* const kOwnStore = R"({"from": "data folder"})";
inline const char* const kVarietyHeader = R"([["c0", "c1", "c2", "c3"])";

inline std::string variety_table(const std::string& name) {
    return R"([["c0", "c1", "c2", "c3"], ["a", "b", "c", ")" + name + R"("]])";
}

class Startup : public ::testing::Test {
protected:
    TempDir home, program;
    app::StartupEnv env() const { return {home.path(), program.path()}; }
    std::filesystem::path data_folder() const { return home.path() / "QZ_fold" / "Tesmir_data"; }

    // Writes the program folder's files; by default what most tests start from: the shipped store
    // and a variety table of one variety, 甲.
    // Start-up reads no carry-over table: the program folder holds only the files it reads.
    void ship(const ProgramFiles& files = {kShippedStore, variety_table("甲"), std::nullopt, std::nullopt}) {
        write_program_files(program, files);
    }
    std::vector<std::string> load() { return app::load_startup(state, env()); }
    std::string from() const { return state.skill_data_dict.value("from", std::string("none")); }
    // With the lock file deleted, a second copy of the program starts on the data folder (it finds
    // no other copy there) and loads it; `work` is what it does while it runs, and it ends after.
    void second_copy_without_lock(const std::function<void(app::AppState&, core::DataFolder&)>& work) {
        std::filesystem::remove(data_folder() / platform::kLockFileName);
        app::AppState second_state;
        core::DataFolder second(second_state);
        second.locate(env());
        ASSERT_FALSE(second.take_lock());
        ASSERT_EQ(second.busy_lock(), nullptr);
        second.load();
        work(second_state, second);
    }

    app::AppState state;
};

}  // namespace testing_support

using testing_support::kOwnStore;
using testing_support::kShippedStore;
using testing_support::kVarietyHeader;
using testing_support::Startup;
using testing_support::variety_table;
