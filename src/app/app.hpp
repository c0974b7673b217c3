// The running program: the application state, the toolkit and the seams, and the way between
// windows.
#pragma once

#include "app/state.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "platform/shell_open.hpp"
#include "tk/tk.hpp"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class 启动界面;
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

    // Opens a file of the program folder with its application; tells the user when it cannot.
    void open_document(const fs::path& file, const std::string& what);
    void 打开帮助();

    // Builds the start window and its interface.
    void 启动窗口();
    // Shows the start-up problems in one message box, once the start window is up.
    void report_startup_problems(std::vector<std::string> problems);

    // The ways out of the start window.
    void 进入技术指导窗口();
    void 关闭启动窗口();

    // The window that message boxes belong to.
    std::string dialog_parent() const;

    // "{W}x{H}+{X}+{Y}" centred on a screen of the given size, offsets truncated toward zero.
    static std::string centred_geometry(int width, int height, int screen_width, int screen_height);
    // Gives a window the program's icon when the program folder holds one.
    void apply_icon(const std::string& window);

    // The start window (a toplevel; the toolkit's root stays hidden) and its interface.
    std::string start_window;
    std::unique_ptr<ui::启动界面> start_ui;

    // Runs the event loop until the start window is closed.
    void run();

private:
    void watch_launches();
    int start_count_ = 0;
    bool watching_launches_ = false;
};

}  // namespace app
