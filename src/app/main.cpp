// Tesmir: the peanut crop-rotation advisor.
#include "app/app.hpp"
#include "app/startup.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "platform/shell_open.hpp"
#include "tk/tk.hpp"

#include <cstdio>
#include <cstdlib>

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
        if (std::getenv("TESMIR_EXIT_WHEN_MAPPED")) {
            // For the start-up benchmark: leave as soon as the start window is on the screen.
            tk.call({"tkwait", "visibility", app.start_window});
            return 0;
        }
        app.run();
    } catch (const tk::Error& e) {
        std::fprintf(stderr, "tesmir: %s\n", e.what());
        return 1;
    }
    return 0;
}
