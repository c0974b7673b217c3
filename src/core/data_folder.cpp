#include "core/data_folder.hpp"

#include "platform/files.hpp"
#include "store/json_form.hpp"

#include <algorithm>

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

namespace {

bool same_folder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

}  // namespace

std::optional<std::string> DataFolder::take_lock() {
    if (state_.data_path.empty()) return std::nullopt;
    lock_ = platform::FolderLock::acquire(folder());
    if (lock_.state() == platform::FolderLock::State::Unavailable) {
        // A data folder that could not be made (a read-only home): why it is not there.
        const std::string why =
            platform::is_directory(folder()) ? lock_.error() : platform::describe_missing_folder(folder());
        return "无法在数据文件夹 " + quoted(folder()) + " 中建立锁文件“" + platform::kLockFileName + "”：" + why +
               "。请不要同时运行两个 Tesmir，否则两处的修改会相互覆盖。";
    }
    // The default folder keeps the pointer file this run writes when the data folder is changed.
    // A default folder that cannot hold a lock file is no reason to stop: the data folder is held.
    if (lock_.state() == platform::FolderLock::State::Held && !state_.back_path_default.empty() &&
        platform::is_directory(state_.back_path_default) && !same_folder(state_.back_path_default, folder())) {
        default_lock_ = platform::FolderLock::acquire(state_.back_path_default);
    }
    return std::nullopt;
}

const platform::FolderLock* DataFolder::busy_lock() const {
    const platform::FolderLock* const locks[] = {&lock_, &default_lock_, &next_start_lock_};
    for (const platform::FolderLock* l : locks) {
        if (l->state() == platform::FolderLock::State::Busy) return l;
    }
    return nullptr;
}

void DataFolder::set_owner(const std::string& text) {
    for (platform::FolderLock* l : {&lock_, &default_lock_, &next_start_lock_}) {
        if (l->state() == platform::FolderLock::State::Held) l->set_owner(text);
    }
}

platform::FolderLock* DataFolder::held_for(const fs::path& f) {
    for (platform::FolderLock* l : {&lock_, &default_lock_, &next_start_lock_}) {
        if (l->state() == platform::FolderLock::State::Held && same_folder(l->folder(), f)) return l;
    }
    return nullptr;
}

std::optional<std::string> DataFolder::hold_for_next_start(const fs::path& chosen) {
    if (platform::FolderLock* held = held_for(chosen)) {
        // The data folder or the default folder itself: held already. A folder chosen before in
        // its place is not written any more.
        if (held != &next_start_lock_) next_start_lock_ = platform::FolderLock();
        return std::nullopt;
    }
    platform::FolderLock lock = platform::FolderLock::acquire(chosen);
    if (lock.state() == platform::FolderLock::State::Busy) {
        return "文件夹 " + quoted(chosen) + " 正由另一个正在运行的 Tesmir 用作数据文件夹，不能选它。" +
               "\n\n数据文件夹没有更改。请先关闭那个 Tesmir，或选择另一个文件夹。";
    }
    if (lock.state() != platform::FolderLock::State::Held) {
        return "无法在文件夹 " + quoted(chosen) + " 中建立锁文件“" + platform::kLockFileName + "”：" + lock.error() +
               "。没有它就无法防止两个 Tesmir 同时使用该文件夹。\n\n数据文件夹没有更改。";
    }
    lock.set_owner(lock_.own_text());
    next_start_lock_ = std::move(lock);
    return std::nullopt;
}

fs::path DataFolder::program_file(const std::string& name) const { return state_.program_folder / to_path(name); }

fs::path DataFolder::data_pictures() const {
    return to_path(state_.back_path) / to_path(names::kPictureFolder) / to_path(names::kPeanutPictures);
}

fs::path DataFolder::program_pictures() const {
    return state_.program_folder / to_path(names::kPictureFolder) / to_path(names::kPeanutPictures);
}

std::optional<std::string> DataFolder::lock_lost() const {
    lock_.recheck();
    if (!lock_.lost()) return std::nullopt;
    const std::string lock_file = "数据文件夹 " + quoted(lock_.folder()) + " 中的锁文件“" + platform::kLockFileName +
                                  "”在程序运行时被删除或替换了，";
    if (lock_.state() == platform::FolderLock::State::Busy) {
        return lock_file + "现在另一个 Tesmir 正在使用该文件夹。为免两处的修改相互覆盖，在那个 Tesmir 关闭之前不会写入该文件夹";
    }
    return lock_file + "而且无法重新建立（" + lock_.error() +
           "）。为免另一个 Tesmir 同时使用该文件夹、两处的修改相互覆盖，不会写入该文件夹";
}

SaveResult DataFolder::not_written(const std::string& verb, const std::string& what, const fs::path& file,
                                   const std::string& why, const std::string& consequence) {
    SaveResult out;
    out.message = verb + what + "：\n" + to_utf8(file) + "\n\n原因：" + why;
    if (!consequence.empty()) out.message += "\n\n" + consequence;
    return out;
}

namespace {

// Before `file` is replaced: whether it still holds what this run last read or wrote there (`last`;
// nothing when it was not there). When another hand changed it meanwhile (a second copy of the
// program on the folder, an editor), that version is kept under the "changed-elsewhere" naming, so
// that saving this run's data loses nothing of it.
struct BeforeReplacing {
    std::optional<std::string> refusal;  // why the file must not be replaced
    std::string kept;                    // where the other version was kept, to tell the user
};

BeforeReplacing keep_if_changed(const fs::path& file, const std::optional<FileDigest>& last, const std::string& what) {
    PresentFile now = read_present(file);
    switch (now.state) {
    case PresentFile::State::Absent: return {};  // removed meanwhile: nothing there to lose
    case PresentFile::State::Unknown:
    case PresentFile::State::Unreadable:
        return {"无法读取该文件，也就无法确认它在本程序上次读取或保存之后是否被别处改过（" + now.error +
                    "）；为免覆盖别处的修改，没有写入",
                {}};
    case PresentFile::State::Read: break;
    }
    if (last && *last == FileDigest::of(now.bytes)) return {};
    const std::string changed = what + "在本程序上次读取或保存它之后被另一个 Tesmir 或其他程序改过";
    KeptCopy copy = keep_copy(file, kChangedElsewhereTag, now.bytes, KeepMode::ReuseIdentical);
    if (!copy.at) {
        return {changed + "，而且无法为改过的文件保存副本（" + copy.error + "）；为免覆盖那些修改，没有写入", {}};
    }
    return {std::nullopt, changed + "。" +
                              (copy.earlier ? "改过的文件已有一份副本：" : "为免丢失那些修改，改过的文件已另存为 ") +
                              quoted(*copy.at) + "，可以从中找回内容。"};
}

}  // namespace

SaveResult DataFolder::write(const fs::path& file, std::string_view bytes, const std::string& what,
                             const std::string& consequence) const {
    if (auto refused = state_.refused_writes.find(file); refused != state_.refused_writes.end()) {
        return not_written("不会保存", what, file, refused->second, consequence);
    }
    if (auto lost = lock_lost()) return not_written("不会保存", what, file, *lost, consequence);
    if (auto big = platform::too_large_to_write(bytes.size())) return not_written("不会保存", what, file, *big, consequence);
    std::string kept;
    auto seen = state_.last_seen.find(file);
    if (seen != state_.last_seen.end()) {
        BeforeReplacing before = keep_if_changed(file, seen->second, what);
        if (before.refusal) return not_written("不会保存", what, file, *before.refusal, consequence);
        kept = std::move(before.kept);
    }
    if (auto err = platform::write_file_atomic(file, bytes)) {
        SaveResult out = not_written("无法保存", what, file, *err, consequence);
        if (!kept.empty()) out.message += "\n\n" + kept;
        return out;
    }
    if (seen != state_.last_seen.end()) seen->second = FileDigest::of(bytes);
    SaveResult out;
    out.written = true;
    if (!kept.empty()) out.message = kept + "\n\n本程序中的内容已保存到 " + quoted(file) + "。";
    return out;
}

SaveResult DataFolder::save_store() const {
    const std::string what = "技术数据文件";
    const std::string consequence = "所做的修改仍保留在程序中，下次保存时会一并写入。";
    // Told before the text is made: a store too large to be read back is never built for nothing.
    if (auto big = platform::too_large_to_write(store::written_size(state_.skill_data_dict))) {
        return not_written("不会保存", what, state_.data_path, *big, "所做的修改仍保留在程序中。");
    }
    return write(state_.data_path, store::to_json_text(state_.skill_data_dict), what, consequence);
}

SaveResult DataFolder::save_seeding_dates() const {
    return write(state_.date_path, store::to_json_text(state_.peanut_seeding_date), "播种日期文件", "");
}

SaveResult DataFolder::save_field_plan() const {
    const std::string text = plan::to_text(state_.field_plan);
    return write(state_.plan_path, text, "轮作记录文件", "所做的修改仍保留在程序中，下次保存时会一并写入。");
}

std::optional<store::Json> DataFolder::plan_to_carry() const {
    const bool file_there =
        !state_.plan_path.empty() && platform::presence(state_.plan_path).state != Presence::State::Absent;
    if (state_.field_plan.empty() && !file_there) return std::nullopt;
    return plan::to_json(state_.field_plan);
}

std::string DataFolder::import_field_plan(plan::FieldPlan imported, const platform::LocalTime& time, bool* replaced,
                                          bool* written) {
    if (replaced) *replaced = false;
    if (written) *written = false;
    if (state_.plan_path.empty()) {
        state_.field_plan = std::move(imported);
        if (replaced) *replaced = true;
        return "没有可用的数据文件夹，导入的轮作计划只保留在程序中。";
    }
    // What the import replaces is kept first, with any edits not saved yet: the file's own bytes
    // when they hold exactly what the program holds.
    std::string kept_note;
    const Json in_memory = plan::to_json(state_.field_plan);
    OnDisk disk = look_at(state_.plan_path, in_memory);
    if (!state_.field_plan.empty() || disk.state == OnDisk::State::Different || disk.state == OnDisk::State::Same) {
        if (auto lost = lock_lost()) return "没有导入轮作计划：" + *lost + "。";
        const std::string bytes = disk.state == OnDisk::State::Same ? disk.bytes : store::to_json_text(in_memory);
        KeptCopy copy = keep_copy(state_.plan_path, before_import_tag(time), bytes, KeepMode::AlwaysNew);
        if (!copy.at) return "无法保存现在轮作计划的副本（" + copy.error + "），没有导入备份中的轮作计划。";
        kept_note = "原来的轮作计划已另存为：\n" + to_utf8(*copy.at);
    }
    state_.field_plan = std::move(imported);
    SaveResult saved = save_field_plan();
    if (replaced) *replaced = true;
    if (written) *written = saved.written;
    std::string message = "已导入备份中的轮作计划。";
    if (!kept_note.empty()) message += "\n" + kept_note;
    if (!saved.written) message += "\n\n" + saved.message;
    return message;
}

SaveResult DataFolder::save_folder_choice() const {
    // Only a folder chosen without moving the run is recorded at the settings window's close: this
    // run's saves go on into the folder of the start.
    return write(state_.back_file_path, state_.back_path, "数据文件夹设置",
                 "下次启动仍将读取原来的数据文件夹设置；本次运行中的修改照常保存到 " + quoted(folder()) + "。");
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
    if (auto lost = lock_lost()) return "无法保存原来技术数据的副本（" + *lost + "）。";
    KeptCopy copy = keep_copy(state_.data_path, kDamagedTag, store_to_keep(), KeepMode::ReuseIdentical);
    if (!copy.at) return "无法保存原来技术数据的副本（" + copy.error + "）。";
    return (copy.earlier ? "原来的技术数据已有一份副本：" : "原来的技术数据已另存为 ") + to_utf8(*copy.at) +
           "，可以从中找回内容。";
}

BackupResult DataFolder::export_backup(const std::string& chosen_folder) const {
    const std::optional<Json> plan = plan_to_carry();
    return core::export_backup(chosen_folder, state_.app_abbr, state_.skill_data_dict, plan ? &*plan : nullptr);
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
    if (auto lost = lock_lost()) return {std::nullopt, false, *lost};
    // Named after the time the user was asked, as the question told.
    return keep_copy(state_.data_path, before_import_tag(time), store_to_keep(), KeepMode::AlwaysNew);
}

namespace {

// Where `folder` stands to the program folder: it is the program folder, or lies inside it (one of
// the folders above it is the same folder on disk as the program folder), or neither.
enum class InProgram { No, Itself, Inside };
InProgram where_in_program(const fs::path& folder, const fs::path& program) {
    if (program.empty() || folder.empty()) return InProgram::No;
    std::error_code ec;
    // Links and "..", resolved, so that the folders above are the real ones; a trailing separator
    // dropped, so that the first folder looked at is the folder itself (on Windows the system's
    // file calls refuse a folder's name ending in one).
    fs::path real = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) real = folder;
    real = real.lexically_normal();
    if (!real.has_filename() && real.has_relative_path()) real = real.parent_path();
    for (fs::path at = real;; at = at.parent_path()) {
        if (same_folder(at, program)) return at == real ? InProgram::Itself : InProgram::Inside;
        if (at == at.parent_path() || at.empty()) return InProgram::No;
    }
}

}  // namespace

std::optional<std::string> DataFolder::check_new_folder(const fs::path& folder) const {
    if (const InProgram in = where_in_program(folder, state_.program_folder); in != InProgram::No) {
        return "不能把 " + quoted(folder) + " 用作数据文件夹：" +
               (in == InProgram::Itself ? std::string("它就是程序文件夹")
                                        : "它在程序文件夹 " + quoted(state_.program_folder) + " 之中") +
               "。程序文件夹中是随程序提供的数据，在那里保存会覆盖它们，程序更新或重新安装时那里的修改也会丢失。"
               "\n\n数据文件夹没有更改。请选择程序文件夹以外的文件夹。";
    }
    auto why = platform::check_writable(folder);
    if (!why) return std::nullopt;
    return "不能把 " + quoted(folder) + " 用作数据文件夹：程序无法在其中建立文件（" + *why +
           "），以后的修改都将无法保存。\n\n数据文件夹没有更改。请选择一个可以写入的文件夹。";
}

DataFolder::Question DataFolder::ask_to_read_store_of(const fs::path& folder) const {
    const std::string current = state_.data_path.empty() ? std::string("（无）") : quoted(this->folder());
    Question q;
    q.message = "文件夹 " + quoted(folder) + " 中已有技术数据文件。是否从下次启动起使用该文件夹中的数据？";
    q.detail = "选“是”：下次启动读取 " + quoted(folder / names::kStore) +
               "（该文件夹中已有的技术数据），而不是现在的数据文件夹 " + current +
               " 中的数据；两个文件都不会被改动，本次运行中的修改仍保存到现在的数据文件夹。\n选“否”：数据文件夹不变，仍是 " +
               current + "。";
    return q;
}

MoveResult DataFolder::move_to(const fs::path& target) {
    MoveResult out;
    const fs::path old = folder();
    const std::string old_folder = state_.data_path.empty() ? std::string("（无）") : quoted(folder());
    const std::string unchanged = "因此数据文件夹没有更改：本次运行和下次启动仍使用原来的数据文件夹 " + old_folder + "。";
    out.trouble = true;

    // The new folder is this run's from the start of the copy: no second copy gets in meanwhile.
    platform::FolderLock target_lock;
    bool lock_file_made = false;
    platform::FolderLock* reused = held_for(target);
    if (reused == &lock_) reused = nullptr;
    if (reused) {
        // The default folder, or a folder chosen for the next start: this run holds it already.
        target_lock = std::move(*reused);
        *reused = platform::FolderLock();
    } else if (!same_folder(target, folder())) {
        lock_file_made = platform::presence(target / platform::kLockFileName).state == Presence::State::Absent;
        target_lock = platform::FolderLock::acquire(target);
        if (target_lock.state() == platform::FolderLock::State::Busy) {
            out.message = "文件夹 " + quoted(target) + " 正由另一个正在运行的 Tesmir 用作数据文件夹，不能把数据复制过去。\n\n" +
                          unchanged;
            return out;
        }
        if (target_lock.state() != platform::FolderLock::State::Held) {
            out.message = "无法在文件夹 " + quoted(target) + " 中建立锁文件“" + platform::kLockFileName +
                          "”：" + target_lock.error() + "。没有它就无法防止两个 Tesmir 同时使用该文件夹。\n\n" + unchanged;
            return out;
        }
    }

    // When the run does not move, the folder is left as it was found (the lock let go first: on
    // Windows a held lock file cannot be deleted, not even by its holder).
    auto give_back = [&] {
        if (target_lock.state() != platform::FolderLock::State::Held) return;
        if (reused) {
            // Still held for what it was held for before.
            *reused = std::move(target_lock);
            return;
        }
        target_lock = platform::FolderLock();
        if (lock_file_made) {
            std::error_code ec;
            fs::remove(target / platform::kLockFileName, ec);
        }
    };

    const CopyOutcome copied = copy_data_files(state_, target);
    out.message = core::describe_copy(copied, state_, target);
    const bool store_copied =
        std::find(copied.copied.begin(), copied.copied.end(), std::string(names::kStore)) != copied.copied.end();
    if (!copied.failed.empty() || !store_copied) {
        // Without every file there the next start would not find the user's data in the new folder.
        if (!store_copied && copied.failed.empty()) out.message += "\n\n新文件夹中已有技术数据文件。";
        out.message += "\n\n" + unchanged;
        give_back();
        return out;
    }

    // Recorded before the switch: a run saving into a folder the next start does not read would
    // lose every change made from now on.
    if (SaveResult recorded = write(state_.back_file_path, to_utf8(target), "数据文件夹设置", ""); !recorded.written) {
        out.message += "\n\n" + recorded.message + "\n\n" + unchanged;
        give_back();
        return out;
    }

    state_.back_path = to_utf8(target);
    state_.data_path = target / names::kStore;
    state_.date_path = target / names::kSeedingDates;
    state_.variety_path = target / to_path(names::kVarietyTable);
    state_.plan_path = target / to_path(names::kFieldPlan);
    // The store there is the copy just written: what this run last wrote into that file.
    if (PresentFile copied = read_present(state_.data_path); copied.state == PresentFile::State::Read) {
        state_.last_seen[state_.data_path] = FileDigest::of(copied.bytes);
    } else {
        state_.last_seen.erase(state_.data_path);
    }
    if (target_lock.state() == platform::FolderLock::State::Held) {
        target_lock.set_owner(lock_.own_text());
        // The old data folder is not written any more, unless it is the default folder, which
        // keeps the pointer file.
        if (same_folder(old, state_.back_path_default) && default_lock_.state() != platform::FolderLock::State::Held) {
            default_lock_ = std::move(lock_);
        }
        lock_ = std::move(target_lock);
        next_start_lock_ = platform::FolderLock();
    }
    out.moved = true;
    out.trouble = false;
    out.message += "\n\n从现在起使用新的数据文件夹 " + quoted(target) +
                   "：以后的修改都保存在那里，下次启动也读取那里。原来的数据文件夹 " + old_folder +
                   " 中的文件保持原样，不再更新。";
    // The new folder's own seeding dates or variety table, where it had them, are those used now
    // (a copied file reads as the value it was copied from).
    std::vector<std::string> problems = load_seeding_dates(state_);
    if (platform::presence(state_.variety_path).state != Presence::State::Absent) {
        std::vector<std::string> more = load_variety_table(state_);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    std::vector<std::string> plan_problems = load_field_plan(state_);
    problems.insert(problems.end(), plan_problems.begin(), plan_problems.end());
    for (const auto& p : problems) out.message += "\n\n" + p;
    if (!problems.empty()) out.trouble = true;
    return out;
}

}  // namespace core
