// Long texts in the editor, the content window and the search window.
//
//   tesmir_editor_bench --mode=editor --kb=N [--keys=K]
//       the editor on a store whose first technique is short: N kB of one-line Chinese text pasted
//       into its text area (Ctrl+V), then K keys (5) typed at its end, each a key press and release
//       followed by the event loop running until it is idle; then the editor closed (the store
//       written). Prints the paste, each key, and the close.
//   tesmir_editor_bench --mode=content --mb=N
//       the guidance window's button "选地整地" pressed, its text N MB of one-line Chinese: from the
//       press until the content window is shown and the event loop idle, then a resize of the
//       window and a scroll of its text, each until idle.
//   tesmir_editor_bench --mode=search --mb=N
//       one keystroke's search (the scan and the rows' excerpts) on a store holding N MB of one-line
//       Chinese text besides 100 short texts, for queries that match at its start, near its end and
//       nowhere.
//   tesmir_editor_bench --mode=chart
//       the rotation plan's window on a plan of 1,000 fields × 20 seasons (ten years of a spring
//       and a winter season, the last planned): from the menu's press until the window is shown
//       and idle; the chart's first draw; a scroll step of one row and of one page down, and one
//       column sideways, each until idle (the median of 20).
//
// Prints one line of JSON. Needs an X display (but --mode=search). The program's fonts are used.
#include "app/app.hpp"
#include "app/startup.hpp"
#include "platform/clock.hpp"
#include "tk/platform/dialogs.hpp"
#include "platform/fonts.hpp"
#include "platform/process.hpp"
#include "platform/shell_open.hpp"
#include "store/json_form.hpp"
#include "store/planting.hpp"
#include "store/variety.hpp"
#include "tk/tk.hpp"
#include "ui/content/content_window.hpp"
#include "ui/editor/editor_window.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui/guidance/search.hpp"
#include "ui/plan/plan_window.hpp"
#include "ui/start/start_window.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::string arg(int argc, char** argv, const char* name, const char* fallback = "") {
    const std::size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
    }
    return fallback;
}

// Advice-like Chinese without a line break, `bytes` long (3 bytes a character).
std::string one_line(std::size_t bytes, const std::string& tail = "") {
    const std::string unit = "花生轮作技术要点，深耕细耙保墒，适期播种，合理密植。";
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() + tail.size() < bytes) text += unit;
    return text + tail;
}

class QuietDialogs final : public platform::Dialogs {
public:
    void info(const std::string&, const std::string&) override {}
    void warning(const std::string&, const std::string&) override {}
    void error(const std::string& title, const std::string& message) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    }
    using platform::Dialogs::ask_yes_no;
    bool ask_yes_no(const std::string&, const std::string&, const std::string&, platform::Preset) override { return false; }
    Answer ask_yes_no_cancel(const std::string&, const std::string&, const std::string&) override {
        return Answer::Cancel;
    }
    std::string choose_directory(const std::string&) override { return {}; }
    std::string choose_save_file(const std::string&, const std::string&, const std::string&) override { return {}; }
};

std::string list(const std::vector<double>& v) {
    std::string out;
    for (double x : v) out += (out.empty() ? "" : ", ") + std::to_string(x);
    return out;
}

int search(double mb) {
    store::Json peanut = {{"栽培技术", store::Json::object()}};
    for (int i = 0; i < 100; ++i) peanut["栽培技术"]["技术" + std::to_string(i)] = "深耕细耙，适期播种" + std::to_string(i);
    peanut["栽培技术"]["长文"] = one_line(static_cast<std::size_t>(mb * 1e6), "收获晾晒");
    const store::Json all = {{"花生", peanut}};
    ui::SearchIndex index = ui::build_search_index(all, {}, store::VarietyDict());
    std::string out;
    for (const char* query : {"花生轮作", "收获晾晒", "没有这段"}) {
        std::vector<double> times;
        for (int r = 0; r < 5; ++r) {
            const auto t0 = Clock::now();
            ui::SearchIndex::Result result = index.find(query, 200);
            std::size_t chars = 0;
            for (const auto& hit : result.hits) {
#ifdef TESMIR_BENCH_FREE_EXCERPT
                chars += ui::search_excerpt(index.entries()[hit.entry].text, query).size();
#else
                chars += index.excerpt(hit.entry, query).size();
#endif
            }
            times.push_back(ms_since(t0));
            if (chars == 0 && !result.hits.empty()) std::fprintf(stderr, "no excerpt for %s\n", query);
        }
        std::sort(times.begin(), times.end());
        out += std::string(out.empty() ? "" : ", ") + "\"" + query + "\": " + std::to_string(times[times.size() / 2]);
    }
    std::printf("{\"mode\": \"search\", \"mb\": %.1f, \"keystroke_ms\": {%s}}\n", mb, out.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = arg(argc, argv, "--mode");
    if (mode == "search") return search(std::stod(arg(argc, argv, "--mb", "40")));
    if (mode != "editor" && mode != "content" && mode != "chart") {
        std::fprintf(stderr, "usage: %s --mode=editor --kb=N [--keys=K] | --mode=content --mb=N | --mode=search --mb=N | --mode=chart\n",
                     argv[0]);
        return 2;
    }
    // A scratch home: the editor writes its store there.
    char home_template[] = "/tmp/tesmir-editor-bench-XXXXXX";
    const char* home = mkdtemp(home_template);
    if (!home) return 1;
    setenv("HOME", home, 1);
    platform::prepare_environment();
    platform::use_font_substitutes();
    tk::Interp::init_library(argv[0]);
    if (*platform::file_name_encoding()) tk::Interp::set_system_encoding(platform::file_name_encoding());
    int status = 0;
    {
        tk::Interp tk;
        app::AppState state;
        app::load_startup(state, {home, std::filesystem::current_path()});
        store::ensure_peanut_record(state.skill_data_dict);
        state.skill_data_dict["花生"]["栽培技术"] = {{"选地整地", "深耕细耙"}};
        QuietDialogs dialogs;
        platform::SystemClock clock;
        platform::DesktopOpener opener;
        app::App app(state, tk, dialogs, clock, opener);
        app.启动窗口();
        tk.update();

        if (mode == "chart") {
            const std::vector<std::string> crops = {"花生", "玉米", "小麦", "花生", "大豆", "甘薯", "水稻", "油菜"};
            for (int f = 0; f < 1000; ++f) {
                core::plan::Field field;
                field.name = "地块" + std::to_string(f + 1);
                field.region = "山东";
                for (int s = 0; s < 20; ++s) {
                    core::plan::Season season;
                    season.year = 2016 + s / 2;
                    season.season = s % 2 == 0 ? "春" : "冬";
                    season.crop = crops[static_cast<std::size_t>(f + s) % crops.size()];
                    season.planned = s == 19;
                    field.seasons.push_back(season);
                }
                state.field_plan.fields.push_back(field);
            }
            auto t0 = Clock::now();
            tk.call({app.start_ui->mainmenubar, "invoke", "轮作计划"});
            ui::RotationChart& chart = app.plan_ui->chart();
            tk.call({"tkwait", "visibility", chart.canvas});
            tk.update();
            const double open = ms_since(t0);
            std::vector<double> draw;
            for (int i = 0; i < 20; ++i) {
                t0 = Clock::now();
                chart.draw_now();
                draw.push_back(ms_since(t0));
            }
            auto step = [&](const char* view, int n, const char* what) {
                std::vector<double> times;
                for (int i = 0; i < 20; ++i) {
                    t0 = Clock::now();
                    tk.call({chart.canvas, view, "scroll", n, what});
                    tk.update();
                    times.push_back(ms_since(t0));
                }
                std::sort(times.begin(), times.end());
                return times[times.size() / 2];
            };
            const double row = step("yview", 1, "units");
            const double page = step("yview", 1, "pages");
            const double column = step("xview", 1, "units");
            std::sort(draw.begin(), draw.end());
            std::printf("{\"mode\": \"chart\", \"fields\": 1000, \"seasons\": 20, \"open_ms\": %.1f, \"draw_ms\": %.2f, "
                        "\"items\": %zu, \"row_step_ms\": %.2f, \"page_step_ms\": %.2f, \"column_step_ms\": %.2f}\n",
                        open, draw[draw.size() / 2], tk.call_list({chart.canvas, "find", "all"}).size(), row, page,
                        column);
        } else if (mode == "editor") {
            const double kb = std::stod(arg(argc, argv, "--kb", "200"));
            const int keys = std::stoi(arg(argc, argv, "--keys", "5"));
            tk.call({app.start_ui->mainmenubar, "invoke", 1});
            tk.call({"tkwait", "visibility", app.editor_ui->技术内容});
            tk.update();
            const std::string area = app.editor_ui->技术内容;
            tk.call({"focus", "-force", area});
            tk.call({"clipboard", "clear"});
            tk.call({"clipboard", "append", one_line(static_cast<std::size_t>(kb * 1000))});
            tk.call({area, "mark", "set", "insert", "end-1c"});
            auto t0 = Clock::now();
            tk.call({"event", "generate", area, "<<Paste>>"});
            tk.update();
            const double paste = ms_since(t0);
            std::vector<double> times;
            for (int i = 0; i < keys; ++i) {
                t0 = Clock::now();
                tk.call({"event", "generate", area, "<KeyPress-x>"});
                tk.call({"event", "generate", area, "<KeyRelease-x>"});
                tk.update();
                times.push_back(ms_since(t0));
            }
            const std::string stored = state.skill_data_dict["花生"]["栽培技术"]["选地整地"].get<std::string>();
            t0 = Clock::now();
            tk.call({app.editor_ui->close_command()});
            tk.update();
            const double close = ms_since(t0);
            std::printf("{\"mode\": \"editor\", \"kb\": %.0f, \"paste_ms\": %.1f, \"key_ms\": [%s], \"close_ms\": %.1f, "
                        "\"stored_bytes\": %zu}\n",
                        kb, paste, list(times).c_str(), close, stored.size());
        } else {
            const double mb = std::stod(arg(argc, argv, "--mb", "40"));
            state.skill_data_dict["花生"]["栽培技术"]["选地整地"] = one_line(static_cast<std::size_t>(mb * 1e6));
            // The guidance window first, then its button "选地整地" opens the content window.
            tk.call({app.start_ui->button, "invoke"});
            tk.update();
            auto t0 = Clock::now();
            tk.call({app.guidance_ui->buttons.at("选地整地"), "invoke"});
            const std::string area = app.content_uis.back()->技术内容;
            const std::string window = app.content_uis.back()->master;
            tk.call({"tkwait", "visibility", area});
            tk.update();
            const double open = ms_since(t0);
            t0 = Clock::now();
            tk.call({"wm", "geometry", window, "900x500"});
            tk.update();
            const double resize = ms_since(t0);
            t0 = Clock::now();
            tk.call({area, "yview", "moveto", 0.5});
            tk.call({area, "xview", "moveto", 0.5});
            tk.update();
            const double scroll = ms_since(t0);
            std::printf("{\"mode\": \"content\", \"mb\": %.1f, \"open_ms\": %.1f, \"resize_ms\": %.1f, \"scroll_ms\": %.1f}\n",
                        mb, open, resize, scroll);
        }
    }
    std::filesystem::remove_all(home);
    return status;
}
