// The backup export: the whole store into "备份数据(Tesmir)" inside a chosen folder.
#pragma once

#include "store/json_form.hpp"

#include <string>

namespace ui {

struct BackupResult {
    bool ok = false;
    std::string backup_folder;  // the chosen folder, "/", the backup folder's name
    std::string error;          // why it failed, in Chinese, naming the path
};

// Writes the new backup completely under a temporary name beside the old one, then puts it in the
// old one's place, so that a failure never leaves the user without a backup. A chosen folder that
// does not exist yet is made first.
BackupResult export_backup(const std::string& chosen_folder, const std::string& short_name, const store::Json& store);

// The confirmation shown after an export.
std::string backup_message(const std::string& backup_folder);

}  // namespace ui
