// Bringing a backup back: the store of a "备份数据(Tesmir)" folder replaces the technique store,
// after the user has seen what it holds and the current store file has been kept beside itself.
#pragma once

#include "platform/clock.hpp"
#include "store/json_form.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace app {
class App;
}

namespace ui {

struct BackupRead {
    bool ok = false;
    std::filesystem::path file;  // the backup's store file
    store::Json store;
    std::string error;  // why it cannot be brought back, in Chinese, naming the file
};

// Reads the store file "skill_data_dict.txt" of a backup. The chosen folder is the backup folder
// "备份数据(<short name>)" itself or the folder that holds it. Only a technique store is accepted.
BackupRead read_backup(const std::string& chosen_folder, const std::string& short_name);

// Why a value is not a technique store (an object whose every value is an object: the records of
// the crops and the planting parameters), in Chinese; nothing when it is one.
std::optional<std::string> store_shape_problem(const store::Json& value);

// What a store holds, one line per record: "花生：栽培技术 12 条，生育期 7 条" and the planting
// parameters with their values.
std::string store_summary(const store::Json& store);

// "<store file>.before-import-YYYYMMDD-HHMMSS"; from n = 2 on, "-2", "-3", ... after it.
std::filesystem::path kept_before_import_name(const std::filesystem::path& store_file, const platform::LocalTime& time,
                                              int n);

struct KeptStore {
    std::optional<std::filesystem::path> at;
    std::string error;  // when no copy could be written, why, naming the file
};
// Writes `bytes` under the first kept name not taken yet; an existing file is never replaced.
KeptStore keep_before_import(const std::filesystem::path& store_file, const std::string& bytes,
                             const platform::LocalTime& time);

// The menu action of the guidance window `window`: choose, read, ask, keep, replace, save and show.
// Dropped without a word when the window is closed while the chooser or the question is open; the
// name is taken by value, as the interface holding it is let go with the window.
void import_backup(app::App& app, std::string window);

}  // namespace ui
