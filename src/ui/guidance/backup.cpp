#include "ui/guidance/backup.hpp"

#include "platform/files.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace ui {

namespace fs = std::filesystem;
using platform::to_path;
using platform::to_utf8;

std::string backup_message(const std::string& backup_folder) {
    const std::string indent(8, ' ');
    return "\n" + indent + "已经备份Dunmere数据，\n" + indent + "存放在" + backup_folder + "文件夹中！\n" + indent;
}

namespace {

std::string fail(const fs::path& path, const std::string& reason) {
    return "无法写入备份：\n" + to_utf8(path) + "\n\n原因：" + reason;
}

// A fresh, empty folder with a unique name inside `folder`.
std::optional<fs::path> make_temp_folder(const fs::path& folder, const std::string& stem, std::string& reason) {
    return platform::create_unique_folder(folder, stem, reason);
}

}  // namespace

BackupResult export_backup(const std::string& chosen_folder, const std::string& short_name, const store::Json& store) {
    BackupResult r;
    const std::string name = "备份数据(" + short_name + ")";
    r.backup_folder = chosen_folder + "/" + name;
    const fs::path chosen = to_path(chosen_folder);
    const fs::path backup = chosen / to_path(name);
    std::error_code ec;

    // The chooser takes a typed name of a folder that is not there yet: it is made, with its
    // missing parents, as the backup folder itself is.
    if (auto err = platform::create_directories(chosen)) {
        r.error = fail(chosen, *err);
        return r;
    }
    // A file (not a folder) of that name is the user's: it is never replaced.
    if (platform::exists(backup) && !platform::is_directory(backup)) {
        r.error = fail(backup, "已有同名的文件，不是备份文件夹");
        return r;
    }
    std::string reason;
    std::optional<fs::path> fresh = make_temp_folder(chosen, to_utf8(to_path(name)), reason);
    if (!fresh) {
        r.error = fail(backup, reason);
        return r;
    }
    auto discard = [&](const fs::path& p) {
        std::error_code ignore;
        fs::remove_all(p, ignore);
    };
    if (auto err = platform::write_file_atomic(*fresh / "skill_data_dict.txt", store::to_json_text(store))) {
        discard(*fresh);
        r.error = fail(backup / "skill_data_dict.txt", *err);
        return r;
    }
    fs::permissions(*fresh, fs::perms(0755), ec);  // mkdtemp makes it private

    // Move the old backup aside, the new one into its place, then let the old one go.
    std::optional<fs::path> old;
    if (platform::exists(backup)) {
        std::optional<fs::path> aside = make_temp_folder(chosen, to_utf8(to_path(name)) + ".old", reason);
        if (!aside) {
            discard(*fresh);
            r.error = fail(backup, reason);
            return r;
        }
        fs::remove(*aside, ec);
        fs::rename(backup, *aside, ec);
        if (ec) {
            discard(*fresh);
            r.error = fail(backup, platform::describe_errno(ec.value()));
            return r;
        }
        old = *aside;
    }
    fs::rename(*fresh, backup, ec);
    if (ec) {
        std::string why = platform::describe_errno(ec.value());
        if (old) {
            std::error_code back;
            fs::rename(*old, backup, back);
        }
        discard(*fresh);
        r.error = fail(backup, why);
        return r;
    }
    if (old) discard(*old);
    r.ok = true;
    return r;
}

}  // namespace ui
