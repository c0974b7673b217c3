// The running program: it owns the windows, hands them the services they use (ui/services.hpp) and
// carries out their moves from one window to another.
#pragma once

#include "core/data_folder.hpp"
#include "core/state.hpp"
#include "platform/clock.hpp"
#include "tk/platform/dialogs.hpp"
#include "platform/shell_open.hpp"
#include "tk/platform/window_icon.hpp"
#include "tk/tk.hpp"
#include "ui/drop_down.hpp"
#include "ui/services.hpp"
#include "ui/window.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {
class 启动界面;
class 技术界面;
class 按钮技术内容显示界面;
class 技术内容编辑界面;
class 设置界面;
class 轮作计划界面;
}  // namespace ui

namespace app {

namespace fs = std::filesystem;
using core::AppState;

class App : private ui::Navigation, private ui::Documents, private ui::Toplevels {
public:
    // On the data folder start-up has read (and locked).
    App(core::DataFolder& data, tk::Interp& tk, platform::Dialogs& dialogs, const platform::Clock& clock,
        platform::ShellOpener& shell);
    // On a state filled by start-up, with a data folder service of its own.
    App(AppState& state, tk::Interp& tk, platform::Dialogs& dialogs, const platform::Clock& clock,
        platform::ShellOpener& shell);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Builds the start window and its interface.
    void 启动窗口();
    // Shows the start-up problems in one message box, once the start window is up.
    void report_startup_problems(std::vector<std::string> problems);
    // Runs the event loop until the start window is closed.
    void run();

    // Writes the whole store to the store file of the start; a failure is told to the user, the
    // store in memory keeping every change. True on success.
    bool save_data() { return services_.save_store(); }
    // Opens a file of the program folder with its application; tells the user when it cannot.
    void open_document(const fs::path& file, const std::string& what);

    // Brings the program's current main window (guidance, editor, settings or start) to the front;
    // a second copy started on the same data folder asks for this by the command's name.
    void bring_to_front();
    static constexpr const char* kRaiseCommand = "tesmir_raise";
    static constexpr const char* kApplicationName = ui::kApplicationName;
    static std::string centred_geometry(int width, int height, int screen_width, int screen_height) {
        return ui::centred_geometry(width, height, screen_width, screen_height);
    }
    // The window that message boxes belong to.
    std::string dialog_parent() const;

    // The open windows (a toplevel's path, "" when closed) and their interfaces. The start window is
    // a toplevel; the toolkit's root stays hidden.
    std::string start_window;
    std::unique_ptr<ui::启动界面> start_ui;
    std::string guidance_window;
    std::unique_ptr<ui::技术界面> guidance_ui;
    std::string skill_show_window;  // the newest content window
    std::vector<std::unique_ptr<ui::按钮技术内容显示界面>> content_uis;
    std::string skill_edit_window;
    std::unique_ptr<ui::技术内容编辑界面> editor_ui;
    std::string configure_window;
    std::unique_ptr<ui::设置界面> settings_ui;
    // The rotation plan's window, beside whichever main window is up (a child of the root, so that
    // the start window being made anew leaves it open).
    std::string plan_window;
    std::unique_ptr<ui::轮作计划界面> plan_ui;

private:
    // What both constructors do once the members are set.
    void start();
    // The window functions: each makes a toplevel, its title, size, place and icon.
    void 技术窗口();
    void 技术内容编辑窗口();
    void 设置窗口();
    // A new toplevel of the start window; when `close` is given, its close button runs `on_close`.
    std::string new_toplevel(const std::string& stem, const std::string& title, tk::Command* close,
                             std::function<void()> on_close);
    // Gives a window the program's icon when the program folder holds one.
    void apply_icon(const std::string& window);

    // Closes the editor or the settings window (`window` the toplevel, `interface` its object) and
    // shows the start window again.
    void back_to_start(std::string& window, std::unique_ptr<ui::WindowBase> interface);

    // ui::Navigation
    void open_guidance() override;
    void open_editor() override;
    void open_settings() override;
    void open_field_plan() override;
    void close_field_plan() override;
    void field_plan_replaced() override;
    void close_start() override;
    // Before the program ends: true when the store and the rotation plan hold nothing unsaved, or
    // are saved now, or the user chooses to quit without them (asked when a save fails).
    bool may_quit();
    void close_guidance(const std::string& sowing_entry) override;
    void close_editor() override;
    void close_settings() override;
    // The content window's function: its toplevel, title, size and place, then its interface.
    ui::按钮技术内容显示界面& open_content(const std::string& name, const std::string& text, const std::string& type,
                                          std::vector<std::string> pictures) override;
    void close_content_windows() override;
    std::string guidance_path() const override { return guidance_window; }

    // ui::Documents
    void open_help() override;
    void open_quietly(const fs::path& file) override;
    void open_file(const fs::path& file, const std::string& what) override { open_document(file, what); }

    // ui::Toplevels
    std::string make(const std::string& stem, const std::string& title) override;
    int screen_width() const override { return data_.state().screenwidth; }
    int screen_height() const override { return data_.state().screenheight; }
    void place(const std::string& window, int width, int height) override;
    // Places `window` at `width`×`height` display pixels on a screen of the given size.
    void place_scaled(const std::string& window, int width, int height, int screen_width, int screen_height);
    void retire(std::unique_ptr<ui::WindowBase> window) override;

    void watch_launches();
    // A help launch still waiting for its outcome; `document_failure` is set for the page, which
    // was opened because the document could not be.
    struct HelpLaunch {
        fs::path file;
        std::optional<std::string> document_failure;
    };
    // Starts one help file; the reason when it cannot be started.
    std::optional<std::string> launch_help(const fs::path& file, std::optional<std::string> document_failure);
    void open_help_page(const std::string& document_failure);
    void tell_help_failed(const std::string& document_failure, const std::string& page_failure);
    // A stored value of an unexpected shape is about to be replaced: keep the store file beside
    // itself and tell the user, once per value.
    void value_replaced(const std::string& where);

    std::unique_ptr<core::DataFolder> own_data_;
    core::DataFolder& data_;
    AppState& state_;
    tk::Interp& tk_;
    platform::Dialogs& dialogs_;
    platform::ShellOpener& shell_;
    ui::Services services_;

    std::vector<HelpLaunch> help_launches_;
    std::set<std::string> replaced_told_;
    std::vector<std::string> replaced_pending_;
    tk::Interp::TimerId replaced_timer_ = nullptr;
    int start_count_ = 0;
    int window_count_ = 0;
    bool watching_launches_ = false;
    bool quitting_ = false;  // the start window's close is asking
    std::vector<fs::path> quiet_launches_;
    tk::Command raise_;
    tk::Command close_guidance_;
    tk::Command close_editor_;
    tk::Command close_settings_;
    tk::Command close_plan_;
    int plan_count_ = 0;
    bool carry_over_told_ = false;  // the plan window told that the carry-over table cannot be used
    std::vector<std::unique_ptr<ui::WindowBase>> retired_;
    std::unique_ptr<platform::WindowIcon> icon_;
    tk::Interp::TimerId retire_timer_ = nullptr;
    tk::Interp::TimerId launch_timer_ = nullptr;
    tk::Interp::TimerId problems_timer_ = nullptr;
    // Every combobox's list opens inside the work area.
    std::unique_ptr<ui::DropDownsOnScreen> drop_downs_;
};

}  // namespace app
