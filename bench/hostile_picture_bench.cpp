// "下一张" onto a costly picture: how long the window is held before it answers again.
//
//   tesmir_hostile_picture_bench --mode=before --picture=FILE
//       the picture shown as the content window used to show it, on the event loop, with the old
//       limit only (250 megapixels): the time it held the window, and the process's peak memory.
//   tesmir_hostile_picture_bench --mode=after --first=FILE --picture=FILE
//       a real content window showing FILE after `first`: from pressing "下一张" until the event
//       loop has run once (the window answers), the longest single pass of the event loop until
//       the answer is in the area, and the time until then; and the peak memory.
//   tesmir_hostile_picture_bench --mode=next --first=FILE --picture=FILE FILE... [--presses=N]
//       "下一张" on ordinary pictures: a real content window going through the FILEs, each shown
//       once (N presses, one fewer than the FILEs), so that none was decoded before it is first
//       shown. Between presses the window is left until it has nothing to do, as a reader looks at
//       a picture. The event loop waits as the program's main loop does (blocking); for each press,
//       the time until the picture is in the area and the number of event-loop passes (wake-ups)
//       until then.
//
// Prints one line of JSON. Needs an X display.
#include "app/app.hpp"
#include "app/startup.hpp"
#include "store/planting.hpp"
#include "ui/content/picture_loader.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui/start/start_window.hpp"
#include "platform/clock.hpp"
#include "tk/platform/dialogs.hpp"
#include "platform/pictures.hpp"
#include "platform/shell_open.hpp"
#include "tk/tk.hpp"
#include "ui/content/content_window.hpp"
#include "ui/content/picture_logic.hpp"

#include <sys/resource.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

long peak_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

std::string arg(int argc, char** argv, const char* name) {
    const std::size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = arg(argc, argv, "--mode"), picture = arg(argc, argv, "--picture");
    const std::string first = arg(argc, argv, "--first");
    if (picture.empty() || (mode != "before" && mode != "after" && mode != "next") || (mode != "before" && first.empty())) {
        std::fprintf(stderr, "usage: %s --mode=before|after|next --picture=FILE [--first=FILE] [--presses=N]\n", argv[0]);
        return 2;
    }
    tk::Interp::init_library(argv[0]);
    tk::Interp tk;
    if (!platform::pictures_available()) return 1;
    const int area_width = 480, area_height = 380;  // the picture area of a new content window

    if (mode == "before") {
        platform::PictureLimits old;
        old.max_decode_bytes = 1e300;
        old.max_jpeg_scans = INT_MAX;
        platform::set_picture_limits(old);
        const std::string image = tk.call({"image", "create", "photo"});
        const auto t0 = Clock::now();
        platform::PictureSource source;
        bool shown = false;
        if (auto size = source.size(picture)) {
            ui::ShownSize s = ui::scaled_size(size->width, size->height, area_width, area_height);
            if (auto pixels = source.render(picture, s.width, s.height)) {
                tk::put_photo(tk, image, pixels->rgba.data(), pixels->width, pixels->height);
                shown = true;
            }
        }
        const double held = ms_since(t0);
        std::printf("{\"held_ms\": %.1f, \"shown\": %s, \"peak_mb\": %ld}\n", held, shown ? "true" : "false", peak_mb());
        return 0;
    }

    // A content window as the program opens it (start window, "技术指导", "选地整地"), on a scratch
    // home, its picture list then replaced by the pictures given.
    char home_template[] = "/tmp/tesmir-picture-bench-XXXXXX";
    const char* home = mkdtemp(home_template);
    if (!home) return 1;
    setenv("HOME", home, 1);
    app::AppState state;
    app::load_startup(state, {home, std::filesystem::current_path()});
    store::ensure_peanut_record(state.skill_data_dict);
    state.skill_data_dict["花生"]["栽培技术"] = {{"选地整地", "要点"}};
    platform::TkDialogs dialogs(tk, [] { return std::string("."); });
    platform::SystemClock clock;
    platform::DesktopOpener opener;
    app::App app(state, tk, dialogs, clock, opener);
    app.启动窗口();
    tk.update();
    tk.call({app.start_ui->button, "invoke"});
    tk.update();
    tk.call({app.guidance_ui->buttons.at("选地整地"), "invoke"});
    ui::按钮技术内容显示界面& window = *app.content_uis.back();
    tk.call({"wm", "geometry", window.master, "1000x450+0+0"});
    tk.call({"tkwait", "visibility", window.pic_text});
    tk.update();
    // The pictures: `first` and `picture`, or for "下一张" on ordinary photos every argument that is
    // not an option.
    window.pic_path_list = {first, picture};
    if (mode == "next") {
        window.pic_path_list.clear();
        for (int i = 1; i < argc; ++i) {
            if (std::strncmp(argv[i], "--", 2) != 0) window.pic_path_list.push_back(argv[i]);
        }
    }
    window.pic_index = 0;
    window.show_pic();
    // The first picture in place, and whatever the window does in the background once it is shown
    // finished (a reader looks at a picture before pressing for the next).
    auto settle = [&] {
        do {
            tk.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (window.loading() || !ui::picture_decoders_idle());
    };
    settle();

    if (mode == "next") {
        // Each picture shown once, as when first seen: the process has decoded none of them before.
        const std::string presses_arg = arg(argc, argv, "--presses");
        const int count = static_cast<int>(window.pic_path_list.size());
        const int presses = presses_arg.empty() ? count - 1 : std::stoi(presses_arg);
        std::string times, passes;
        for (int i = 0; i < presses; ++i) {
            settle();
            const auto t0 = Clock::now();
            tk.call({window.next_button, "invoke"});
            int n = 0;
            while (window.loading()) {
                tk.do_one_event();
                ++n;
            }
            const double ms = ms_since(t0);
            if (tk.call({window.pic_text, "image", "names"}) != window.image) {
                std::fprintf(stderr, "press %d: no picture shown\n", i + 1);
                return 1;
            }
            if (i > 0) {
                times += ", ";
                passes += ", ";
            }
            times += std::to_string(ms);
            passes += std::to_string(n);
        }
        std::printf("{\"area\": [%d, %d], \"shown\": [%d, %d], \"next_ms\": [%s], \"passes\": [%s]}\n",
                    tk.call_int({"winfo", "width", window.pic_text}), tk.call_int({"winfo", "height", window.pic_text}),
                    tk.call_int({"image", "width", window.image}), tk.call_int({"image", "height", window.image}),
                    times.c_str(), passes.c_str());
        std::filesystem::remove_all(home);
        return 0;
    }

    const auto t0 = Clock::now();
    tk.call({window.next_button, "invoke"});
    tk.update();
    const double answers = ms_since(t0);
    double longest = answers;
    while (window.loading()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto pass = Clock::now();
        tk.update();
        longest = std::max(longest, ms_since(pass));
    }
    const double done = ms_since(t0);
    const bool shown = tk.call({window.pic_text, "image", "names"}) == window.image;
    const std::string text = tk.call({window.pic_text, "get", "1.0", "end-1c"});
    std::printf("{\"answers_ms\": %.2f, \"longest_pass_ms\": %.2f, \"done_ms\": %.1f, \"shown\": %s, \"refused\": %s, "
                "\"peak_mb\": %ld}\n",
                answers, longest, done, shown ? "true" : "false", text.empty() ? "false" : "true", peak_mb());
    return 0;
}
