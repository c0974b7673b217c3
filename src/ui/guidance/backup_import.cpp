#include "ui/guidance/backup_import.hpp"

#include "app/app.hpp"
#include "app/data_files.hpp"
#include "platform/files.hpp"
#include "store/planting.hpp"
#include "tk/widgets.hpp"
#include "ui/guidance/guidance_logic.hpp"
#include "ui/guidance/guidance_window.hpp"

#include <cstdio>

namespace ui {

namespace fs = std::filesystem;
using platform::Presence;
using platform::to_path;
using platform::to_utf8;
using store::Json;

namespace {

constexpr const char* kBackupFile = "skill_data_dict.txt";
constexpr int kMaxKeptNames = 1000;

std::string refuse(const fs::path& file, const std::string& reason) {
    return "无法导入备份：\n" + to_utf8(file) + "\n\n原因：" + reason;
}

}  // namespace

std::optional<std::string> store_shape_problem(const Json& value) {
    const std::string expected = "应为一个对象，其中每一项是一种作物的技术内容或“种植参数”";
    if (!value.is_object()) return "内容的结构不对，不是技术数据（" + expected + "）";
    for (const auto& [key, record] : value.items()) {
        if (!record.is_object()) return "内容的结构不对，不是技术数据：其中的“" + key + "”不是一组内容（" + expected + "）";
    }
    return std::nullopt;
}

BackupRead read_backup(const std::string& chosen_folder, const std::string& short_name) {
    BackupRead r;
    const fs::path chosen = to_path(chosen_folder);
    const fs::path direct = chosen / kBackupFile;
    const fs::path inside = chosen / to_path("备份数据(" + short_name + ")") / kBackupFile;
    r.file = direct;
    Presence there = platform::presence(direct);
    if (there.state == Presence::State::Absent) {
        there = platform::presence(inside);
        if (there.state == Presence::State::Absent) {
            r.error = "找不到备份文件：\n" + to_utf8(direct) + "\n也没有：\n" + to_utf8(inside) + "\n\n请选择“备份数据(" +
                      short_name + ")”文件夹，或存放它的文件夹。";
            return r;
        }
        r.file = inside;
    }
    if (there.state == Presence::State::Unknown) {
        r.error = refuse(r.file, there.error);
        return r;
    }
    if (platform::is_directory(r.file)) {
        r.error = refuse(r.file, "这是一个文件夹，不是备份文件");
        return r;
    }
    platform::ReadResult file = platform::read_file(r.file);
    if (!file.ok) {
        r.error = refuse(r.file, file.error);
        return r;
    }
    store::ParseResult parsed = store::parse_json(file.data);
    if (!parsed.ok) {
        r.error = refuse(r.file, parsed.error);
        return r;
    }
    if (auto problem = store_shape_problem(parsed.value)) {
        r.error = refuse(r.file, *problem);
        return r;
    }
    r.store = std::move(parsed.value);
    r.ok = true;
    return r;
}

std::string store_summary(const Json& store) {
    std::string out;
    for (const auto& [key, record] : store.items()) {
        std::string line = key + "：";
        std::string items;
        for (const auto& [name, value] : record.items()) {
            if (!items.empty()) items += "，";
            if (key == store::kPlantingRecord) {
                items += name + " " + field_text(value);
            } else if (value.is_object()) {
                items += name + " " + std::to_string(value.size()) + " 条";
            } else {
                items += name + "（不是一组内容）";
            }
        }
        line += items.empty() ? "没有内容" : items;
        out += (out.empty() ? "" : "\n") + line;
    }
    return out.empty() ? "没有任何技术内容" : out;
}

fs::path kept_before_import_name(const fs::path& store_file, const platform::LocalTime& time, int n) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", time.date.year, time.date.month, time.date.day,
                  time.hour, time.minute, time.second);
    fs::path name = store_file;
    std::string suffix = ".before-import-";
    suffix.append(stamp);
    if (n > 1) suffix.append("-").append(std::to_string(n));
    name += suffix;
    return name;
}

KeptStore keep_before_import(const fs::path& store_file, const std::string& bytes, const platform::LocalTime& time) {
    for (int n = 1; n <= kMaxKeptNames; ++n) {
        fs::path copy = kept_before_import_name(store_file, time, n);
        Presence there = platform::presence(copy);
        if (there.state == Presence::State::Present) continue;
        if (there.state == Presence::State::Unknown) return {std::nullopt, to_utf8(copy) + "：" + there.error};
        if (auto err = platform::write_file_atomic(copy, bytes)) return {std::nullopt, to_utf8(copy) + "：" + *err};
        return {copy, {}};
    }
    return {std::nullopt, to_utf8(kept_before_import_name(store_file, time, 1)) + " 等名称都已被占用"};
}

namespace {

// Keeps what the import replaces: the store file as it is on disk, or, when the data folder has no
// store file yet, the store in memory. Returns the copy, or why there is none.
KeptStore keep_current_store(const app::AppState& state, const platform::LocalTime& time) {
    if (state.data_path.empty()) return {std::nullopt, "没有可用的数据文件夹"};
    std::string bytes;
    Presence there = platform::presence(state.data_path);
    if (there.state == Presence::State::Unknown) return {std::nullopt, to_utf8(state.data_path) + "：" + there.error};
    if (there.state == Presence::State::Absent) {
        bytes = store::to_json_text(state.skill_data_dict);
    } else {
        platform::ReadResult file = platform::read_file(state.data_path);
        if (!file.ok) return {std::nullopt, to_utf8(state.data_path) + "：" + file.error};
        bytes = std::move(file.data);
    }
    return keep_before_import(state.data_path, bytes, time);
}

}  // namespace

void import_backup(app::App& app, std::string window) {
    // The guidance window can be closed while a dialog is open, its interface let go with it: only
    // the program and the window's name are used until the window is known to be still there.
    std::string chosen = app.dialogs.choose_directory("");
    if (!tk::window_exists(app.tk, window) || chosen.empty()) return;
    BackupRead backup = read_backup(chosen, app.state.app_abbr);
    if (!backup.ok) {
        app.dialogs.error("导入失败", backup.error);
        return;
    }
    const platform::LocalTime asked_at = app.clock.now();
    const fs::path store_file = app.state.data_path.empty() ? fs::path("data_bank_dict.txt") : app.state.data_path;
    const std::string kept_name = to_utf8(kept_before_import_name(store_file, asked_at, 1).filename());
    bool yes = app.dialogs.ask_yes_no(
        "导入数据",
        "要用这个备份替换程序中现在的技术数据吗？\n" + to_utf8(backup.file) + "\n\n备份中有：\n" +
            store_summary(backup.store),
        "现在的技术数据会先另存为数据文件夹中的“" + kept_name + "”，可以从中找回。");
    if (!yes || !tk::window_exists(app.tk, window)) return;

    KeptStore kept = keep_current_store(app.state, asked_at);
    if (!kept.at) {
        app.dialogs.error("导入失败", "无法保存现在技术数据的副本，没有导入备份：\n" + kept.error);
        return;
    }
    app.state.skill_data_dict = std::move(backup.store);
    // The open content windows show texts of the store just replaced.
    app.close_content_windows();
    bool saved = app.guidance_ui && app.guidance_window == window ? app.guidance_ui->显示种植参数() : app.save_data();
    app.dialogs.info("提醒", "已导入备份：\n" + to_utf8(backup.file) + "\n\n原来的技术数据已另存为：\n" +
                                 to_utf8(*kept.at) +
                                 (saved ? std::string() : "\n\n导入的数据还没能保存到数据文件中，目前只保留在程序里。"));
}

}  // namespace ui
