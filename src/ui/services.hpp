// What a window may use of the running program: the toolkit, the dialogs, the clock, documents, its
// own kind of toplevel, the way to the other windows and the operations on the program's data. The
// shell provides them; a window never sees the application object nor the data folder itself.
#pragma once

#include "core/data_folder.hpp"
#include "core/field_plan_rules.hpp"
#include "core/state.hpp"
#include "platform/clock.hpp"
#include "tk/platform/dialogs.hpp"
#include "tk/tk.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class WindowBase;
class 按钮技术内容显示界面;

// "{W}x{H}+{X}+{Y}" centred on a screen of the given size, offsets truncated toward zero.
std::string centred_geometry(int width, int height, int screen_width, int screen_height);

// The program's name on the display and the window class of every one of its windows, which the
// desktop entry names too, so that docks group the windows under the program's icon.
inline constexpr const char* kApplicationName = "Tesmir";

// The moves between windows; the shell decides what each means.
class Navigation {
public:
    virtual ~Navigation() = default;
    // From the start window.
    virtual void open_guidance() = 0;
    virtual void open_editor() = 0;
    virtual void open_settings() = 0;
    // The rotation plan's window beside the start window; a second call raises the open one.
    virtual void open_field_plan() = 0;
    virtual void close_start() = 0;
    // Back to a fresh start window; `sowing_entry` is the guidance window's sowing-date text then.
    virtual void close_guidance(const std::string& sowing_entry) = 0;
    virtual void close_editor() = 0;
    virtual void close_settings() = 0;
    virtual void close_field_plan() = 0;
    // The rotation plan in memory was replaced (an import, a move to a folder with a plan of its
    // own): an open plan window shows the new one.
    virtual void field_plan_replaced() = 0;
    // A new content window with a text, beside a browser of `pictures` (the window's own list);
    // the window it opened.
    virtual 按钮技术内容显示界面& open_content(const std::string& name, const std::string& text, const std::string& type,
                                              std::vector<std::string> pictures) = 0;
    // Closes every content window (their texts belong to a store that has been replaced).
    virtual void close_content_windows() = 0;
    // The guidance window's path, or "" when it is not open.
    virtual std::string guidance_path() const = 0;
};

// Files opened with their applications.
class Documents {
public:
    virtual ~Documents() = default;
    // The help document, or the help page where nothing opens the document.
    virtual void open_help() = 0;
    // A picture double-clicked: a failure goes untold.
    virtual void open_quietly(const std::filesystem::path& file) = 0;
    // A file the user asked for (`what` names it in Chinese): a file that cannot be opened is told.
    virtual void open_file(const std::filesystem::path& file, const std::string& what) = 0;
};

// Makes the program's toplevels and lets window objects go safely.
class Toplevels {
public:
    virtual ~Toplevels() = default;
    // A new toplevel of the start window with a title, of the program's window class, carrying
    // the program's icon when the program folder holds one.
    virtual std::string make(const std::string& stem, const std::string& title) = 0;
    // The screen size the start window recorded.
    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;
    // Gives `window` the size `width`×`height` (96-DPI pixels, scaled to the display), centred on
    // the screen and wholly inside its work area.
    virtual void place(const std::string& window, int width, int height) = 0;
    // Lets a window object go once the event being handled is done (its own handler may be running).
    virtual void retire(std::unique_ptr<WindowBase> window) = 0;
};

// What the windows may ask of the running program. They read the application state and edit the
// technique store; every other change (the rotation crop, the data folder, a store from a backup) is
// one of the operations below, which decide what it takes.
class Services {
public:
    Services(tk::Interp& tk, platform::Dialogs& dialogs, const platform::Clock& clock, core::DataFolder& data,
             Navigation& nav, Documents& documents, Toplevels& toplevels)
        : tk(tk), dialogs(dialogs), clock(clock), nav(nav), documents(documents), toplevels(toplevels), data_(data) {}
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    tk::Interp& tk;
    platform::Dialogs& dialogs;
    const platform::Clock& clock;
    Navigation& nav;
    Documents& documents;
    Toplevels& toplevels;

    const core::AppState& state() const { return data_.state(); }
    // The technique store in memory, which the windows edit; a save writes it.
    store::Json& technique_store() { return data_.state().skill_data_dict; }
    // The crop the guidance screen works for, as "技术指导" or an imported store sets it.
    void set_rotation_crop(const std::string& crop) { data_.state().rotation_crop = crop; }

    // The rotation plan in memory, which the plan window edits; save_field_plan writes it.
    core::plan::FieldPlan& field_plan() { return data_.state().field_plan; }
    // Saves the rotation plan; a failure is told to the user, the plan in memory keeping every
    // change, and so is a version of the file another hand wrote, kept before it was replaced.
    bool save_field_plan() { return tell_if_failed(write_field_plan()); }
    // Saves the rotation plan without a word: what it did, for the caller to tell.
    core::SaveResult write_field_plan() {
        core::SaveResult saved = data_.save_field_plan();
        plan_unsaved_ = !saved.written;
        return saved;
    }
    // Whether the plan in memory holds changes its file does not: the last write of it failed (the
    // window saves every edit at once, so nothing else leaves it unwritten).
    bool field_plan_unsaved() const { return plan_unsaved_; }
    // What the plan's checks know: the store's texts and the program folder's carry-over table.
    // `problem` is set to what to tell the user when the table cannot be used (then no carry-over
    // check is made), and cleared otherwise.
    core::plan::Knowledge plan_knowledge(std::string& problem) const;

    // A file of the program folder, by its name (core/file_names.hpp).
    std::filesystem::path program_file(const std::string& name) const { return data_.program_file(name); }
    // The pictures of the picture folders named `name`: the data folder's, then the program folder's,
    // each path once.
    std::vector<std::string> pictures_of(const std::string& name) const;

    // A newly chosen data folder (core::DataFolder says what each check and question is).
    std::optional<std::string> check_new_folder(const std::filesystem::path& folder) const {
        return data_.check_new_folder(folder);
    }
    core::DataFolder::Question ask_to_read_store_of(const std::filesystem::path& folder) const {
        return data_.ask_to_read_store_of(folder);
    }
    std::string describe_no_copy(const std::filesystem::path& folder) const { return data_.describe_no_copy(folder); }
    // `chosen` becomes the folder the next start reads, this run saving on into the folder of the
    // start; the pointer file names it once the settings window closes (settle_folder_choice). What
    // to tell the user when the folder cannot be held for this run.
    std::optional<std::string> choose_folder_for_next_start(const std::string& chosen);
    // Moves this run and its data files to `folder` (core::DataFolder::move_to); the pointer file
    // names it at once.
    core::MoveResult move_data_to(const std::filesystem::path& folder);
    // When the settings window closes: the pointer file names a folder chosen for the next start; a
    // failure is told.
    void settle_folder_choice();

    // Backups.
    core::BackupResult export_backup(const std::string& chosen_folder) const { return data_.export_backup(chosen_folder); }
    core::BackupRead read_backup(const std::string& chosen_folder) const { return data_.read_backup(chosen_folder); }
    std::string before_import_name(const platform::LocalTime& time) const { return data_.before_import_name(time); }
    // Replaces the technique store by a backup's, once the store it replaces is kept (as an import
    // asked at `time` names it). The copy, or why there is none: then nothing is replaced.
    core::KeptCopy replace_store_from_backup(store::Json backup, const platform::LocalTime& time);
    // Replaces the rotation plan by a backup's, the plan it replaces kept first: what to tell the user.
    std::string import_field_plan(core::plan::FieldPlan imported, const platform::LocalTime& time) {
        bool replaced = false, written = false;
        std::string told = data_.import_field_plan(std::move(imported), time, &replaced, &written);
        if (replaced) plan_unsaved_ = !written;
        nav.field_plan_replaced();
        return told;
    }

    // The folder this run writes its printed pages into (core/print_page.hpp), made for the first
    // page, when the print folders runs left behind more than a day ago are removed; made again when
    // it has gone meanwhile. Nothing, with why in Chinese in `reason`, when it cannot be made.
    std::optional<std::filesystem::path> print_folder(std::string& reason);
    // The number of the next page printed in this run: 1, 2, …
    int next_page_number() { return ++pages_printed_; }

    // A size in 96-DPI pixels on this display, and a size on the display in 96-DPI pixels.
    int px(int size) const;
    int logical(int pixels) const;

    // Saves the store; a failure is told to the user, the store in memory keeping every change, and
    // so is a version of the file another hand wrote, kept before it was replaced. True when saved.
    bool save_store();
    // Saves the store without a word: what it did, for the caller to tell.
    core::SaveResult write_store();
    // Whether the store in memory holds changes no save has written: the last save failed, or it
    // changed since (an edit, a generated text, a typed planting parameter).
    bool store_unsaved() const;
    // The store as it is now counts as written: what start-up read, or a store the program has just
    // written in another way.
    void store_written();

    // Tells the user a failed write, when there is one; true when there is none.
    bool tell_if_failed(const std::optional<std::string>& failure);
    // The same for a save: its failure as an error, or what it kept before writing as a warning.
    bool tell_if_failed(const core::SaveResult& saved);

private:
    core::DataFolder& data_;
    // The store as last written (or read at start), to tell whether the one in memory differs.
    core::FileDigest written_store_ = {};
    // The last write of the rotation plan failed (or a plan that replaced it was not written).
    bool plan_unsaved_ = false;
    // A folder was chosen for the next start and the pointer file does not name it yet.
    bool next_start_pending_ = false;
    std::filesystem::path print_folder_;
    int pages_printed_ = 0;
};

}  // namespace ui
