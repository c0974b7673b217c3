// Tesmir: the peanut crop-rotation advisor.
#include "app/app.hpp"
#include "app/startup.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "platform/shell_open.hpp"
#include "tk/tk.hpp"
#include "ui/content/content_window.hpp"
#include "ui/start/start_window.hpp"

#include <string>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int /*argc*/, char** argv) {
    // Simplified Chinese glyph forms from the CJK fonts, whatever the locale.
    setenv("FC_LANG", "zh-cn", 0);

    app::AppState state;
    std::vector<std::string> problems = app::load_startup(state, app::process_env());

    tk::Interp::init_library(argv[0]);
    try {
        tk::Interp tk;
        app::App* current = nullptr;
        platform::TkDialogs dialogs(tk, [&current] { return current ? current->dialog_parent() : std::string(); });
        platform::SystemClock clock;
        platform::DesktopOpener opener;
        app::App app(state, tk, dialogs, clock, opener);
        current = &app;
        app.启动窗口();
        app.report_startup_problems(std::move(problems));
        if (const char* bench = std::getenv("TESMIR_EXIT_WHEN_MAPPED")) {
            // For the benchmarks: leave as soon as the start window is on the screen or, with
            // "guidance", once "技术指导" has opened the guidance window and its first content
            // window shows its picture.
            tk.call({"tkwait", "visibility", app.start_window});
            if (std::string(bench) == "guidance") {
                app.start_ui->技术指导窗口();
                if (!app.content_uis.empty()) tk.call({"tkwait", "visibility", app.content_uis.back()->pic_text});
                tk.update();
                // The picture is decoded off the event loop: wait for it too.
                while (!app.content_uis.empty() && app.content_uis.back()->loading()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    tk.update();
                }
            }
            return 0;
        }
        app.run();
    } catch (const tk::Error& e) {
        std::fprintf(stderr, "tesmir: %s\n", e.what());
        return 1;
    }
    return 0;
}
