// The data folder: where the user's files are, reading them at start, writing them atomically,
// the files that must not be written, the copies kept of the user's files, backups and copying to a
// new folder. No toolkit here: every operation returns what to tell the user, in Chinese, and the
// windows show it.
#pragma once

#include "core/backup.hpp"
#include "core/data_move.hpp"
#include "core/file_names.hpp"
#include "core/kept_copies.hpp"
#include "core/startup.hpp"
#include "core/state.hpp"
#include "platform/clock.hpp"
#include "platform/folder_lock.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A file that may be missing, read whole.
struct PresentFile {
    enum class State { Absent, Unknown, Unreadable, Read } state = State::Absent;
    std::string bytes;  // Read
    std::string error;  // Unknown, Unreadable: why, in Chinese
};
PresentFile read_present(const fs::path& file);

// A file the program also holds in memory, as it is on disk now.
struct OnDisk {
    enum class State {
        NoFolder,    // there is no data folder this run (the path is empty)
        Absent,      // no such file
        Unknown,     // whether it is there cannot be told
        Unreadable,  // it is there but cannot be read
        Different,   // it does not hold what the program holds (or is not JSON)
        Same,        // it holds exactly what the program holds
    } state = State::NoFolder;
    std::string bytes;  // the file's bytes, when read (Different, Same)
    std::string error;  // Unknown, Unreadable: why, in Chinese
};
// Looks at `file` against `in_memory`, the value the program holds for it. Deciding between the file
// on disk and the value in memory starts here, wherever a copy of the user's data is taken.
OnDisk look_at(const fs::path& file, const store::Json& in_memory);

// What a save did.
struct SaveResult {
    bool written = false;  // the file holds what the program holds now
    // What to tell the user, in Chinese: why nothing was written or, when it was, that the file had
    // been changed by another hand and where that version was kept first. Empty: nothing to tell.
    std::string message;
};

// What moving the run to a newly chosen data folder did (DataFolder::move_to).
struct MoveResult {
    bool moved = false;    // this run works in the new folder now, and the next start reads it
    bool trouble = false;  // something went wrong: the message is a warning
    std::string message;   // what to tell the user, in Chinese
};

class DataFolder {
public:
    explicit DataFolder(AppState& state) : state_(state) {}
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    AppState& state() { return state_; }
    const AppState& state() const { return state_; }

    // Start-up, in two halves (core/startup.hpp): where the data folder is, then its files. The
    // lock is taken in between, and temporaries of an interrupted save are removed only when it is
    // held.
    std::vector<std::string> locate(const StartupEnv& env) { return locate_data_folder(state_, env); }
    // Takes the locks of the folders this run writes (when there is a data folder): the data
    // folder's, and the default folder's when the data folder is another (the default folder holds
    // the pointer file the settings write). What to tell the user when a lock could not be set up;
    // busy_lock() says whether another copy holds one of them.
    std::optional<std::string> take_lock();
    const platform::FolderLock& lock() const { return lock_; }
    platform::FolderLock& lock() { return lock_; }
    // The first of this run's locks that another running copy holds, or null.
    const platform::FolderLock* busy_lock() const;
    // Records `text` in every lock this run holds, for a second copy to read (how to reach this one).
    void set_owner(const std::string& text);
    // A folder chosen in the settings for the next start, while this run keeps its data folder:
    // pictures added from now on go there, and a second copy started now would read it, so this run
    // holds it too until it ends (a folder chosen before in its place is let go). What to tell the
    // user when it cannot be held (another copy uses it, or no lock file can be made there).
    std::optional<std::string> hold_for_next_start(const fs::path& chosen);
    // Before a save into the data folder: when the lock file was deleted or replaced while the
    // program runs, the lock is taken again; when it cannot be (another copy has the folder now),
    // why the save must not be made, in Chinese.
    std::optional<std::string> lock_lost() const;
    std::vector<std::string> load() {
        return load_data_files(state_, lock_.state() == platform::FolderLock::State::Held);
    }

    // The data folder, or an empty path when there is none this run.
    fs::path folder() const { return state_.data_path.empty() ? fs::path() : state_.data_path.parent_path(); }
    // A file of the program folder, by its name (core/file_names.hpp).
    fs::path program_file(const std::string& name) const;
    // The picture folders of a technique, stage or variety: the data folder's, then the program folder's.
    fs::path data_pictures() const;
    fs::path program_pictures() const;

    // Writes a file atomically. On a failure the message for the user says "无法保存{what}" or
    // "不会保存{what}", the file, the reason and `consequence`. A file refused for this run is never
    // written, nor anything once the folder's lock is lost to another copy (lock_lost), nor more than
    // the program can read back. A file this run read or wrote before (AppState::last_seen) that no
    // longer holds what it held then is kept under the "changed-elsewhere" naming first, and the
    // message says where; when it can be neither read nor kept, it is not written.
    SaveResult write(const fs::path& file, std::string_view bytes, const std::string& what,
                     const std::string& consequence) const;
    // The store to the store file of the start; the seeding dates; the choice of data folder.
    SaveResult save_store() const;
    SaveResult save_seeding_dates() const;
    SaveResult save_folder_choice() const;
    // The rotation plan to its file in the data folder.
    SaveResult save_field_plan() const;

    // A stored value of an unexpected shape is about to be replaced: keeps the store the program
    // holds, with that value, under a damaged name. Returns what to tell the user of the copy.
    std::string keep_store_before_replacing() const;

    // Backups.
    BackupResult export_backup(const std::string& chosen_folder) const;
    BackupRead read_backup(const std::string& chosen_folder) const;
    // The name the store is kept under before an import asked at `time`.
    std::string before_import_name(const platform::LocalTime& time) const;
    // Keeps what an import replaces: the store the program holds, with any edits not saved yet. The
    // copy, or why there is none.
    KeptCopy keep_store_before_import(const platform::LocalTime& time) const;
    // After the store of an import: the backup's rotation plan replaces the one the program holds,
    // which is kept first (with edits not saved yet) under the before-import naming of the plan's
    // file, then saved. What to tell the user; `replaced` and `written`, when given, are set to whether
    // the program holds the backup's plan now and whether its file holds it too.
    std::string import_field_plan(plan::FieldPlan imported, const platform::LocalTime& time,
                                  bool* replaced = nullptr, bool* written = nullptr);

    // A newly chosen data folder.
    static bool lacks_store(const fs::path& folder) { return core::lacks_store(folder); }
    // Whether `folder` can be the data folder: never the program folder nor a folder inside it
    // (known by the folders' identity, whatever the path's written form), whose shipped store the
    // next start's saves would overwrite; and the program must be able to make files in it, or
    // every save would fail from the next start on. What to tell the user when it cannot.
    std::optional<std::string> check_new_folder(const fs::path& folder) const;
    // The question asked for a new folder that holds a store already: the next start reads that
    // store in place of the current one.
    struct Question {
        std::string message, detail;
    };
    Question ask_to_read_store_of(const fs::path& folder) const;
    // Moves this run to `target`, a folder without a store: takes its lock, copies the data files
    // there (copy_data_files), records it in the pointer file and, only when all of that went well,
    // works in it from now on: the store, the seeding dates, the variety table and the lock move
    // with it, and the old folder is left as it is. Otherwise nothing changes but the files copied.
    MoveResult move_to(const fs::path& target);
    std::string describe_no_copy(const fs::path& target) const { return core::describe_no_copy(state_, target); }

private:
    // The store as it is to be kept before it is replaced.
    std::string store_to_keep() const;
    // The plan a backup carries: none when there is no plan and no plan file.
    std::optional<store::Json> plan_to_carry() const;
    // The message of a save that did not write `file`.
    static SaveResult not_written(const std::string& verb, const std::string& what, const fs::path& file,
                                  const std::string& why, const std::string& consequence);

    AppState& state_;
    // Taken again by a save when its file was deleted or replaced (lock_lost).
    mutable platform::FolderLock lock_;
    // The other folders this run may write (take_lock, hold_for_next_start): the default folder
    // when the data folder is another, a folder chosen for the next start.
    platform::FolderLock default_lock_;
    platform::FolderLock next_start_lock_;
    // One of this run's held locks that covers `folder`, or null.
    platform::FolderLock* held_for(const fs::path& folder);
};

}  // namespace core
