#include "core/data_folder.hpp"

#include "platform/files.hpp"
#include "store/json_form.hpp"

namespace core {

using platform::Presence;
using platform::to_path;
using platform::to_utf8;
using store::Json;

PresentFile read_present(const fs::path& file) {
    PresentFile out;
    Presence there = platform::presence(file);
    if (there.state == Presence::State::Absent) return out;
    if (there.state == Presence::State::Unknown) {
        out.state = PresentFile::State::Unknown;
        out.error = there.error;
        return out;
    }
    platform::ReadResult r = platform::read_file(file);
    if (!r.ok) {
        out.state = PresentFile::State::Unreadable;
        out.error = r.error;
        return out;
    }
    out.state = PresentFile::State::Read;
    out.bytes = std::move(r.data);
    return out;
}

OnDisk look_at(const fs::path& file, const Json& in_memory) {
    OnDisk out;
    if (file.empty()) return out;
    PresentFile f = read_present(file);
    out.error = std::move(f.error);
    switch (f.state) {
    case PresentFile::State::Absent: out.state = OnDisk::State::Absent; return out;
    case PresentFile::State::Unknown: out.state = OnDisk::State::Unknown; return out;
    case PresentFile::State::Unreadable: out.state = OnDisk::State::Unreadable; return out;
    case PresentFile::State::Read: break;
    }
    store::ParseResult p = store::parse_json(f.bytes);
    out.state = p.ok && p.value == in_memory ? OnDisk::State::Same : OnDisk::State::Different;
    out.bytes = std::move(f.bytes);
    return out;
}

std::optional<std::string> DataFolder::take_lock() {
    if (state_.data_path.empty()) return std::nullopt;
    lock_ = platform::FolderLock::acquire(folder());
    if (lock_.state() != platform::FolderLock::State::Unavailable) return std::nullopt;
    return "无法在数据文件夹 " + quoted(folder()) + " 中建立锁文件“" + platform::kLockFileName + "”：" + lock_.error() +
           "。请不要同时运行两个 Tesmir，否则两处的修改会相互覆盖。";
}

fs::path DataFolder::program_file(const std::string& name) const { return state_.program_folder / to_path(name); }

fs::path DataFolder::data_pictures() const {
    return to_path(state_.back_path) / to_path(names::kPictureFolder) / to_path(names::kPeanutPictures);
}

fs::path DataFolder::program_pictures() const {
    return state_.program_folder / to_path(names::kPictureFolder) / to_path(names::kPeanutPictures);
}

std::optional<std::string> DataFolder::write(const fs::path& file, std::string_view bytes, const std::string& what,
                                             const std::string& consequence) const {
    std::string message;
    if (auto refused = state_.refused_writes.find(file); refused != state_.refused_writes.end()) {
        message = "不会保存" + what + "：\n" + to_utf8(file) + "\n\n原因：" + refused->second;
    } else {
        auto err = platform::write_file_atomic(file, bytes);
        if (!err) return std::nullopt;
        message = "无法保存" + what + "：\n" + to_utf8(file) + "\n\n原因：" + *err;
    }
    if (!consequence.empty()) message += "\n\n" + consequence;
    return message;
}

std::optional<std::string> DataFolder::save_store() const {
    return write(state_.data_path, store::to_json_text(state_.skill_data_dict), "技术数据文件",
                 "所做的修改仍保留在程序中，下次保存时会一并写入。");
}

std::optional<std::string> DataFolder::save_seeding_dates() const {
    return write(state_.date_path, store::to_json_text(state_.peanut_seeding_date), "播种日期文件", "");
}

std::optional<std::string> DataFolder::save_folder_choice() const {
    return write(state_.back_file_path, state_.back_path, "数据文件夹设置",
                 "本次运行仍使用所选的文件夹，下次启动将使用原来的数据文件夹。");
}

std::string DataFolder::store_to_keep() const {
    // What the program holds is what the user has: it may hold edits the file never got (a save
    // refused, then the folder made writable), or a value about to be replaced that the file does
    // not have. The file's own bytes are kept only when they hold exactly the same.
    OnDisk disk = look_at(state_.data_path, state_.skill_data_dict);
    if (disk.state == OnDisk::State::Same) return std::move(disk.bytes);
    return store::to_json_text(state_.skill_data_dict);
}

std::string DataFolder::keep_store_before_replacing() const {
    if (state_.data_path.empty()) return "没有可用的数据文件夹，无法保存副本。";
    KeptCopy copy = keep_copy(state_.data_path, kDamagedTag, store_to_keep(), KeepMode::ReuseIdentical);
    if (!copy.at) return "无法保存原来技术数据的副本（" + copy.error + "）。";
    return (copy.earlier ? "原来的技术数据已有一份副本：" : "原来的技术数据已另存为 ") + to_utf8(*copy.at) +
           "，可以从中找回内容。";
}

BackupResult DataFolder::export_backup(const std::string& chosen_folder) const {
    return core::export_backup(chosen_folder, state_.app_abbr, state_.skill_data_dict);
}

BackupRead DataFolder::read_backup(const std::string& chosen_folder) const {
    return core::read_backup(chosen_folder, state_.app_abbr);
}

std::string DataFolder::before_import_name(const platform::LocalTime& time) const {
    const fs::path store_file = state_.data_path.empty() ? fs::path(names::kStore) : state_.data_path;
    return to_utf8(kept_before_import_name(store_file, time, 1).filename());
}

KeptCopy DataFolder::keep_store_before_import(const platform::LocalTime& time) const {
    if (state_.data_path.empty()) return {std::nullopt, false, "没有可用的数据文件夹"};
    // Named after the time the user was asked, as the question told.
    return keep_copy(state_.data_path, before_import_tag(time), store_to_keep(), KeepMode::AlwaysNew);
}

}  // namespace core
