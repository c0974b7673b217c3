// The running program: the application state, the toolkit and the seams, and the way between
// windows.
#pragma once

#include "app/state.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "platform/shell_open.hpp"
#include "platform/window_icon.hpp"
#include "tk/tk.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class 启动界面;
class 技术界面;
class 按钮技术内容显示界面;
class 技术内容编辑界面;
class 设置界面;
}

namespace app {

class App {
public:
    App(AppState& state, tk::Interp& tk, platform::Dialogs& dialogs, const platform::Clock& clock,
        platform::ShellOpener& shell);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    AppState& state;
    tk::Interp& tk;
    platform::Dialogs& dialogs;
    const platform::Clock& clock;
    platform::ShellOpener& shell;

    // Writes the whole store to the store file of the start. A failure is told to the user; the
    // store in memory keeps every change and the next save writes them. True on success.
    bool save_data();
    // Writes a file atomically; a failure is told ("无法保存{what}", the file, the reason and what
    // follows from it). True on success.
    bool write_or_tell(const fs::path& file, std::string_view bytes, const std::string& what,
                       const std::string& consequence);

    // Opens a file of the program folder with its application; tells the user when it cannot.
    void open_document(const fs::path& file, const std::string& what);
    // Opens a file with its application; a failure goes untold (double-clicked pictures).
    void open_quietly(const fs::path& file);
    // Opens the help document "Tesmir帮助.docx" of the program folder; where nothing opens it (the
    // launch fails at once or reports a failure later), the help page "Tesmir帮助.html" instead. The
    // user is told only when neither opens.
    void 打开帮助();

    // Builds the start window and its interface.
    void 启动窗口();
    // Shows the start-up problems in one message box, once the start window is up.
    void report_startup_problems(std::vector<std::string> problems);

    // The ways out of the start window.
    void 进入技术指导窗口();
    void 关闭启动窗口();

    // The guidance window: built in place of the start window; closing it writes the seeding-date
    // file and brings a fresh start window. `sowing_entry` is the sowing-date entry's text then.
    void 技术窗口();
    void 关闭_技术指导窗口(const std::string& sowing_entry);

    // A new toplevel of the start window with a title; when `close` is given, its close button
    // runs `on_close` through that command.
    std::string new_toplevel(const std::string& stem, const std::string& title, tk::Command* close,
                             std::function<void()> on_close);

    // A new content window (a toplevel of the start window); returns its path.
    std::string 技术内容显示窗口();
    // Closes every content window (their texts belong to a store that has been replaced).
    void close_content_windows();

    // The technique editor and the settings window, each in place of the hidden start window.
    void 技术编辑();
    void 技术内容编辑窗口();
    void 关闭_技术编辑();
    void 设置();
    void 设置窗口();
    void 关闭_设置();

    // Brings the program's current main window (guidance, editor, settings or start) to the front;
    // a second copy started on the same data folder asks for this by the command's name.
    void bring_to_front();
    static constexpr const char* kRaiseCommand = "tesmir_raise";
    // The program's name on the display and the window class of every one of its windows, which
    // the desktop entry names too, so that docks group the windows under the program's icon.
    static constexpr const char* kApplicationName = "Tesmir";

    // The window that message boxes belong to.
    std::string dialog_parent() const;

    // "{W}x{H}+{X}+{Y}" centred on a screen of the given size, offsets truncated toward zero.
    static std::string centred_geometry(int width, int height, int screen_width, int screen_height);
    // Gives a window the program's icon when the program folder holds one.
    void apply_icon(const std::string& window);

    // The start window (a toplevel; the toolkit's root stays hidden) and its interface.
    std::string start_window;
    std::unique_ptr<ui::启动界面> start_ui;
    std::string guidance_window;
    std::unique_ptr<ui::技术界面> guidance_ui;
    std::string skill_show_window;
    std::vector<std::unique_ptr<ui::按钮技术内容显示界面>> content_uis;
    std::string skill_edit_window;
    std::unique_ptr<ui::技术内容编辑界面> editor_ui;
    std::string configure_window;
    std::unique_ptr<ui::设置界面> settings_ui;

    // Lets an object go once the event being handled is done (its own handler may be running).
    template <class T>
    void retire(std::unique_ptr<T> object) {
        if (!object) return;
        retired_.push_back(std::shared_ptr<T>(std::move(object)));
        if (retired_.size() == 1) retire_timer_ = tk.after(0, [this] {
            retire_timer_ = nullptr;
            retired_.clear();
        });
    }

    // Runs the event loop until the start window is closed.
    void run();

private:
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
    std::vector<HelpLaunch> help_launches_;
    // A stored value of an unexpected shape is about to be replaced: keep the store file beside
    // itself and tell the user, once per value.
    void value_replaced(const std::string& where);
    std::set<std::string> replaced_told_;
    std::vector<std::string> replaced_pending_;
    tk::Interp::TimerId replaced_timer_ = nullptr;
    int start_count_ = 0;
    int window_count_ = 0;
    bool watching_launches_ = false;
    std::vector<fs::path> quiet_launches_;
    tk::Command raise_;
    tk::Command close_guidance_;
    tk::Command close_editor_;
    tk::Command close_settings_;
    std::vector<std::shared_ptr<void>> retired_;
    std::unique_ptr<platform::WindowIcon> icon_;
    tk::Interp::TimerId retire_timer_ = nullptr;
    tk::Interp::TimerId launch_timer_ = nullptr;
    tk::Interp::TimerId problems_timer_ = nullptr;
};

}  // namespace app
