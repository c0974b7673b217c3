// How the windows look: the program's fonts stay on its own widgets (the toolkit's dialogs keep
// theirs), every text fits the size a window opens at, and drop-down lists take their box's font.
#include "tk/platform/dialogs.hpp"
#include "store/json_form.hpp"
#include "tk/widgets.hpp"
#include "ui/content/content_window.hpp"
#include "ui/editor/editor_window.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui/guidance/season_calendar.hpp"
#include "ui/plan/plan_window.hpp"
#include "ui/scale.hpp"
#include "ui/settings/settings_window.hpp"
#include "ui/start/start_window.hpp"
#include "plan_seasons.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

using store::Json;
using testing_support::UiTest;
using testing_support::write_program_files;

namespace {

class Look : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        clock.date = {2026, 12, 15};
        Json store = {{"花生",
                       {{"栽培技术", {{"选地整地", "深耕"}}},
                        {"生育期", {{"播种岀苗期", "播种期管理"}}},
                        {"除草剂", {{"乙草胺", "播后苗前喷雾"}}}}},
                      {"种植参数", {{"轮种作物", "玉米"}, {"播种日期", "2026年12月18日"}}}};
        write_program_files(
            program, {.store = store::to_json_text(store),
                      .herbicides = store::to_json_text(Json{{"花生", {"乙草胺", "精喹禾灵"}}, {"玉米", {"精喹禾灵", "乙草胺"}}})});
    }

    // Every window below `window` (itself included), in creation order.
    std::vector<std::string> tree(const std::string& window) {
        std::vector<std::string> out{window};
        for (std::size_t i = 0; i < out.size(); ++i) {
            for (const auto& child : tk->call_list({"winfo", "children", out[i]})) out.push_back(child);
        }
        return out;
    }
    int winfo(const char* what, const std::string& w) { return tk->call_int({"winfo", what, w}); }
    // The font a themed widget shows: its own -font (labels and entries have one), else its style's,
    // else the toolkit's default font that ttk's text elements fall back on.
    std::string font_of(const std::string& w) {
        const std::string cls = call({"winfo", "class", w});
        if (cls != "TButton") {
            std::string font = cget(w, "-font");
            if (!font.empty()) return font;
        }
        std::string style = cget(w, "-style");
        std::string font = call({"ttk::style", "lookup", style.empty() ? cls : style, "-font"});
        return font.empty() ? "TkDefaultFont" : font;
    }

    // What of the texts of the shown toplevel `window` does not fit: a label or button given less
    // than it asks for, an entry or box whose text is wider than the room inside it, or a widget
    // that reaches beyond one of the windows it sits in. One line per fault.
    std::vector<std::string> clipped(const std::string& window) {
        std::vector<std::string> faults;
        for (const auto& w : tree(window)) {
            if (call({"winfo", "toplevel", w}) != window) continue;  // a window of its own
            const std::string cls = call({"winfo", "class", w});
            if (cls != "TLabel" && cls != "TButton" && cls != "TEntry" && cls != "TCombobox") continue;
            const std::string name = w + " (" + cls + ")";
            // A widget laid out by no geometry manager is one the window holds back until it is
            // needed (a note shown only over a long text).
            if (call({"winfo", "manager", w}).empty()) continue;
            if (call({"winfo", "ismapped", w}) != "1") {
                faults.push_back(name + " is not shown");
                continue;
            }
            const int width = winfo("width", w), height = winfo("height", w);
            const int req_width = winfo("reqwidth", w), req_height = winfo("reqheight", w);
            if (height < req_height) {
                faults.push_back(name + " is " + std::to_string(height) + " high of " + std::to_string(req_height));
            }
            if (cls == "TLabel" || cls == "TButton") {
                if (width < req_width) {
                    faults.push_back(name + " \"" + cget(w, "-text") + "\" is " + std::to_string(width) +
                                     " wide of " + std::to_string(req_width));
                }
            } else {
                // The room for the text: the width less what the box asks for around its -width
                // characters (borders, padding, the arrow of a combobox), each as wide as a "0".
                const std::string font = font_of(w);
                const std::string text = call({w, "get"});
                const int chars = std::stoi(cget(w, "-width"));
                const int zero = tk->call_int({"font", "measure", font, "0"});
                const int room = width - (req_width - chars * zero);
                const int text_width = tk->call_int({"font", "measure", font, text});
                if (text_width > room) {
                    faults.push_back(name + " \"" + text + "\" needs " + std::to_string(text_width) + " of " +
                                     std::to_string(room));
                }
            }
            // Inside every window it sits in.
            const int x = winfo("rootx", w), y = winfo("rooty", w);
            for (std::string outer = call({"winfo", "parent", w}); !outer.empty();
                 outer = call({"winfo", "parent", outer})) {
                const int ox = winfo("rootx", outer), oy = winfo("rooty", outer);
                if (x < ox || y < oy || x + width > ox + winfo("width", outer) ||
                    y + height > oy + winfo("height", outer)) {
                    faults.push_back(name + " reaches beyond " + outer);
                    break;
                }
                if (outer == window) break;
            }
        }
        return faults;
    }

    // Gives `window` a size (96-DPI pixels, scaled to the display) as the user would, and lets the
    // font rules and the layout follow.
    void resize(const std::string& window, int width, int height) {
        call({"wm", "maxsize", window, 8000, 8000});
        call({"wm", "geometry", window, std::to_string(px(width)) + "x" + std::to_string(px(height))});
        for (int i = 0; i < 3; ++i) update();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) update();
    }
    void open_guidance() {
        call({app->start_ui->button, "invoke"});
        settle();
        ASSERT_TRUE(app->guidance_ui);
    }
    void open_settings() {
        call({app->start_ui->mainmenubar, "invoke", 0});
        settle();
        ASSERT_TRUE(app->settings_ui);
    }
    void open_editor() {
        call({app->start_ui->mainmenubar, "invoke", 1});
        settle();
        ASSERT_TRUE(app->editor_ui);
    }
    std::string shown_font(const std::string& w) { return font_of(w); }
};

using Faults = std::vector<std::string>;

}  // namespace

// Every themed button and label the program makes takes one of its own styles, so that the font
// rules reach them and nothing else; the theme's base styles keep no font.
TEST_F(Look, ProgramWidgetsUseTheProgramsStylesAndTheBaseStylesNoFont) {
    start();
    std::set<std::string> seen;
    auto check = [&](const std::string& window) {
        for (const auto& w : tree(window)) {
            const std::string cls = call({"winfo", "class", w});
            if (cls != "TButton" && cls != "TLabel") continue;
            SCOPED_TRACE(w);
            const std::string style = cget(w, "-style");
            EXPECT_TRUE(style == "Tesmir.TButton" || style == "Tesmir.TLabel" || style == "Title.Tesmir.TLabel")
                << style;
            seen.insert(style);
        }
    };
    open_editor();
    check(app->skill_edit_window);
    call({app->editor_ui->close_command()});
    settle();
    open_settings();
    check(app->configure_window);
    call({app->settings_ui->close_command()});
    settle();
    open_guidance();
    check(app->guidance_window);
    ASSERT_FALSE(app->content_uis.empty());
    check(app->content_uis.back()->master);
    check(app->start_window);
    EXPECT_EQ(seen, (std::set<std::string>{"Tesmir.TButton", "Tesmir.TLabel", "Title.Tesmir.TLabel"}));

    // The theme's own entries are as they were, with no font, and the title shows the label font.
    for (const char* base : {"TButton", "TLabel", "Title.TLabel"}) {
        SCOPED_TRACE(base);
        EXPECT_EQ(style_option(base, "-font"), "");
    }
    EXPECT_EQ(style_option("Title.Tesmir.TLabel", "-font"), "");
    EXPECT_EQ(call({"ttk::style", "lookup", "Title.Tesmir.TLabel", "-font"}),
              call({"ttk::style", "lookup", "Tesmir.TLabel", "-font"}));
    // Colours and the pressed/active map still come from the theme's button.
    EXPECT_EQ(call({"ttk::style", "lookup", "Tesmir.TButton", "-background"}), "lightgreen");
    EXPECT_EQ(call({"ttk::style", "lookup", "Tesmir.TButton", "-background", "active"}), "white");
    EXPECT_EQ(call({"ttk::style", "lookup", "Tesmir.TButton", "-foreground", "active"}), "blue");
    EXPECT_EQ(call({"ttk::style", "lookup", "Title.Tesmir.TLabel", "-background"}), "wheat");
}

// The button font is one for all windows: the guidance window's rule reaches the start window's
// button and the content windows' buttons; the settings window's 32 holds on the start window until
// its own rule runs again.
TEST_F(Look, TheButtonFontIsSharedByEveryWindow) {
    start();
    open_guidance();
    ASSERT_FALSE(app->content_uis.empty());
    resize(app->guidance_window, 1150, 455);
    const std::string b21 = "微软雅黑 21 bold";
    EXPECT_EQ(shown_font(app->guidance_ui->buttons.at("当前建议")), b21);
    EXPECT_EQ(shown_font(app->content_uis.back()->next_button), b21);
    EXPECT_EQ(shown_font(app->start_ui->button), b21);

    call({app->guidance_ui->close_command()});
    settle();
    open_settings();
    EXPECT_EQ(shown_font(app->settings_ui->path_select), "微软雅黑 32 bold");
    EXPECT_EQ(shown_font(app->start_ui->button), "微软雅黑 32 bold");
    call({app->settings_ui->close_command()});
    settle();
    EXPECT_EQ(shown_font(app->start_ui->button), "微软雅黑 32 bold");
    resize(app->start_window, 861, 400);
    EXPECT_EQ(shown_font(app->start_ui->button), "微软雅黑 28 bold");
}

// The toolkit's message box and folder chooser are built from the theme's base styles and so keep
// the toolkit's fonts while the program's buttons are at 32 points.
TEST_F(Look, DialogsKeepTheToolkitsFonts) {
#ifdef _WIN32
    GTEST_SKIP() << "the message boxes and the folder chooser are the system's own on Windows";
#endif
    start();
    open_settings();
    ASSERT_EQ(style_option("Tesmir.TButton", "-font"), "微软雅黑 32 bold");
    const std::string owner = app->configure_window;
    platform::TkDialogs real(*tk, [&] { return owner; });

    // Run from inside the dialog's own wait: look at its widgets, then press `button` to end it.
    std::vector<std::string> looked_at;
    auto inspect_then_press = [&](const std::string& dialog, const std::string& button) {
        tk->after(200, [&, dialog, button] {
            try {
                for (const auto& w : tree(dialog)) {
                    const std::string cls = call({"winfo", "class", w});
                    if (cls != "TButton" && cls != "TLabel") continue;
                    SCOPED_TRACE(w);
                    const std::string font = font_of(w);
                    // The toolkit's named fonts (TkDefaultFont, TkCaptionFont, ...), never the program's.
                    EXPECT_EQ(font.rfind("Tk", 0), 0u) << font;
                    EXPECT_LT(tk->call_int({"font", "actual", font, "-size"}), 20) << font;
                    if (cls == "TButton" && !call({w, "cget", "-text"}).empty()) {
                        // As wide as the toolkit makes its buttons, whatever their one or two characters.
                        EXPECT_GE(winfo("reqwidth", w), tk->call_int({"font", "measure", font, "00000000000"})) << w;
                    }
                    looked_at.push_back(w);
                }
            } catch (const tk::Error& e) {
                ADD_FAILURE() << dialog << ": " << e.what();
            }
            // Always end the dialog, so that a failure never leaves the test waiting.
            tk->call({"catch", std::vector<std::string>{dialog + "." + button, "invoke"}});
        });
    };
    inspect_then_press(owner + ".__tk__messagebox", "ok");
    real.info("提醒", "数据文件夹已更改。");
    EXPECT_GE(looked_at.size(), 2u);  // the message and the button at least

    looked_at.clear();
    inspect_then_press(owner + ".__tk_choosedir", "contents.f2.cancel");
    EXPECT_EQ(real.choose_directory(home.path().string()), "");
    EXPECT_GE(looked_at.size(), 4u);  // the two captions and the buttons
}

// Every text of a window fits at the sizes it opens at, and at the widths that change the start
// window's fonts. At 1720 pixels the rule gives 56 points, whose four rows are taller than 400
// pixels in any face: that width is taken with the window's shape kept.
TEST_F(Look, TextsFitTheStartWindow) {
#ifdef _WIN32
    GTEST_SKIP() << "measured with the faces that stand in for 宋体 and 微软雅黑 on X11";
#endif
    start();
    const std::string w = app->start_window;
    EXPECT_EQ(winfo("width", w), px(860));
    EXPECT_EQ(winfo("height", w), px(400));
    EXPECT_EQ(clipped(w), Faults{});
    const std::pair<int, int> sizes[] = {{430, 400}, {860, 400}, {1000, 400}, {1720, 800}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(width);
        resize(w, width, height);
        EXPECT_EQ(winfo("width", app->start_ui->frameTask), px(width));
        EXPECT_EQ(cget(app->start_ui->crop2, "-font"),
                  "微软雅黑 " + std::to_string(ui::start_font_size(width)) + " bold");
        EXPECT_EQ(clipped(w), Faults{});
    }
}

TEST_F(Look, TextsFitTheGuidanceAndContentWindows) {
#ifdef _WIN32
    GTEST_SKIP() << "measured with the faces that stand in for 宋体 and 微软雅黑 on X11";
#endif
    start();
    open_guidance();
    ASSERT_FALSE(app->content_uis.empty());
    const std::string g = app->guidance_window;
    const std::string content = app->content_uis.back()->master;
    EXPECT_EQ(winfo("width", g), px(900));
    EXPECT_EQ(winfo("height", g), px(455));
    // A December date and the longest stage name.
    EXPECT_EQ(tk->get_var(app->guidance_ui->花生播种日期V), "2026年12月18日");
    tk->set_var(app->guidance_ui->花生发育阶段V, "种子发芽岀苗期");
    settle();
    EXPECT_EQ(clipped(g), Faults{});
    EXPECT_EQ(clipped(content), Faults{});
    EXPECT_EQ(winfo("width", content), px(1000));

    resize(g, 1150, 455);
    EXPECT_EQ(cget(app->guidance_ui->title_soft, "-font"), "微软雅黑 32 bold");
    EXPECT_EQ(clipped(g), Faults{});
    EXPECT_EQ(clipped(content), Faults{});
}

// The season calendar's texts lie inside its canvas, each stage's inside its band, the name and
// the dates side by side, at the size it opens at and at the smallest it can be made.
TEST_F(Look, TextsFitTheSeasonCalendar) {
#ifdef _WIN32
    GTEST_SKIP() << "measured with the faces that stand in for 宋体 and 微软雅黑 on X11";
#endif
    start();
    open_guidance();
    ui::技术界面& g = *app->guidance_ui;
    call({g.mainmenubar, "invoke", call({g.mainmenubar, "index", "生育期日历"})});
    settle();
    ASSERT_TRUE(g.calendar_ui);
    const ui::生育期日历界面& cal = *g.calendar_ui;
    const std::string c = cal.canvas;
    auto bbox = [&](const std::string& tag) {
        std::vector<int> out;
        for (const auto& v : tk->call_list({c, "bbox", tag})) out.push_back(std::stoi(v));
        return out;
    };
    auto inside = [](const std::vector<int>& in, const std::vector<int>& out) {
        return in.size() == 4 && out.size() == 4 && in[0] >= out[0] && in[1] >= out[1] && in[2] <= out[2] &&
               in[3] <= out[3];
    };
    auto faults = [&] {
        Faults found;
        const std::vector<int> whole{0, 0, winfo("width", c), winfo("height", c)};
        for (const auto& item : tk->call_list({c, "find", "all"})) {
            if (call({c, "type", item}) != "text") continue;
            if (!inside(bbox(item), whole)) found.push_back("\"" + call({c, "itemcget", item, "-text"}) + "\" leaves the canvas");
        }
        for (int k = 0; k < 6; ++k) {
            const std::string n = std::to_string(k);
            for (const char* what : {"name", "dates", "tasks"}) {
                if (!inside(bbox(what + n), bbox("band" + n))) found.push_back(what + n + " leaves its band");
            }
            if (bbox("name" + n)[2] >= bbox("dates" + n)[0]) found.push_back("name" + n + " meets its dates");
            const std::string name = call({c, "itemcget", "name" + n, "-text"});
            const std::string dates = call({c, "itemcget", "dates" + n, "-text"});
            if (name != store::developing_stage_names()[k] || dates.ends_with("…")) {
                found.push_back(name + " " + dates + " is cut");
            }
        }
        return found;
    };
    EXPECT_EQ(winfo("width", cal.window), px(860));
    EXPECT_EQ(faults(), Faults{});
    // The smallest size it can be given.
    const std::vector<std::string> smallest = tk->call_list({"wm", "minsize", cal.window});
    ASSERT_EQ(smallest.size(), 2u);
    call({"wm", "geometry", cal.window, smallest[0] + "x" + smallest[1]});
    settle();
    EXPECT_EQ(winfo("height", c), std::stoi(smallest[1]));
    EXPECT_EQ(faults(), Faults{});
}

TEST_F(Look, TextsFitTheSettingsWindow) {
#ifdef _WIN32
    GTEST_SKIP() << "measured with the faces that stand in for 宋体 and 微软雅黑 on X11";
#endif
    start();
    open_settings();
    EXPECT_EQ(winfo("width", app->configure_window), px(860));
    // As high as its content, with no empty band below it, at every scale.
    EXPECT_EQ(winfo("height", app->configure_window), winfo("reqheight", app->configure_window));
    EXPECT_EQ(clipped(app->configure_window), Faults{});
    // The start window shows the settings window's button font once it is back.
    call({app->settings_ui->close_command()});
    settle();
    EXPECT_EQ(clipped(app->start_window), Faults{});
}

TEST_F(Look, TextsFitTheEditor) {
#ifdef _WIN32
    GTEST_SKIP() << "measured with the faces that stand in for 宋体 and 微软雅黑 on X11";
#endif
    start();
    open_editor();
    EXPECT_EQ(clipped(app->skill_edit_window), Faults{});
}

// The scale is read from what the fonts really get on the display (Xft.dpi on X11): 1 at 96 DPI
// (and at the 100 DPI a virtual screen reports), 1.25 at 120, 1.5 at 144.
TEST_F(Look, TheWindowsScaleWithTheDisplaysFonts) {
    start();
    const char* dpi = std::getenv("TESMIR_TEST_DPI");
    const int expected = dpi ? std::atoi(dpi) : 96;
    EXPECT_EQ(state.display_scale, expected <= 100 ? 1.0 : expected / 96.0);
    // The start window's rule reads its width in 96-DPI pixels: the fonts of the opening size.
    EXPECT_EQ(cget(app->start_ui->crop2, "-font"), "微软雅黑 28 bold");
    open_guidance();
    EXPECT_EQ(cget(app->guidance_ui->title_soft, "-font"), "微软雅黑 25 bold");
}

// The rotation chart fills its pane at the window's opening size and after a resize, and every
// text drawn in it stays inside its cell: the crops' names in their cells, the fields' names in
// their column, the years and seasons over their columns; the legend is shown whole.
TEST_F(Look, TheRotationChartFitsItsPaneAndItsTextsTheirCells) {
#ifdef _WIN32
    GTEST_SKIP() << "measured with the faces that stand in for 宋体 and 微软雅黑 on X11";
#endif
    start();
    using testing_support::season;
    core::plan::Field a;
    a.name = "东大块";
    a.seasons = {season(2024, "春", "马铃薯"), season(2024, "秋", "向日葵"), season(2025, "春", "花生"),
                 season(2026, "春", "花生", true)};
    core::plan::Field b;
    b.name = "村西头靠河边的那块沙地";
    b.seasons = {season(2024, "夏", "大豆"), season(2025, "冬", "冬小麦"), season(2026, "夏", "夏直播花生", true)};
    state.field_plan.fields = {a, b};
    call({app->start_ui->mainmenubar, "invoke", "轮作计划"});
    settle();
    ASSERT_TRUE(app->plan_ui);
    ui::RotationChart& chart = app->plan_ui->chart();
    const std::string& canvas = chart.canvas;

    auto box = [&](const std::string& tag) {
        std::vector<int> out;
        for (const auto& v : tk->call_list({canvas, "bbox", tag})) out.push_back(std::stoi(v));
        return out;
    };
    // `inner` inside `outer` (canvas boxes), a pixel of antialiasing allowed.
    auto inside = [](const std::vector<int>& inner, const std::vector<int>& outer) {
        return inner.size() == 4 && outer.size() == 4 && inner[0] >= outer[0] - 1 && inner[1] >= outer[1] - 1 &&
               inner[2] <= outer[2] + 1 && inner[3] <= outer[3] + 1;
    };
    for (auto [width, height] : {std::pair{1180, 880}, std::pair{900, 700}, std::pair{1400, 1000}}) {
        SCOPED_TRACE(width);
        resize(app->plan_window, width, height);
        chart.draw_now();
        // The pane: mapped, inside the window, the canvas as wide as the pane less its bar.
        ASSERT_EQ(call({"winfo", "ismapped", canvas}), "1");
        const int window_right = winfo("rootx", app->plan_window) + winfo("width", app->plan_window);
        const int window_bottom = winfo("rooty", app->plan_window) + winfo("height", app->plan_window);
        EXPECT_LE(winfo("rootx", chart.frame) + winfo("width", chart.frame), window_right);
        EXPECT_LE(winfo("rooty", chart.frame) + winfo("height", chart.frame), window_bottom);
        EXPECT_GE(winfo("height", canvas), 3 * tk->call_int({"font", "metrics", "TkDefaultFont", "-linespace"}));
        EXPECT_EQ(winfo("width", canvas) + winfo("width", chart.ybar), winfo("width", chart.frame));
        for (std::size_t f = 0; f < 2; ++f) {
            for (std::size_t s = 0; s < state.field_plan.fields[f].seasons.size(); ++s) {
                SCOPED_TRACE(state.field_plan.fields[f].seasons[s].crop);
                EXPECT_TRUE(inside(box(ui::RotationChart::crop_tag(f, s)), box(ui::RotationChart::cell_tag(f, s))));
            }
        }
        // The field's long name is cut to its column, the short one whole.
        EXPECT_EQ(call({canvas, "itemcget", ui::RotationChart::name_tag(0), "-text"}), "东大块");
        const std::string cut = call({canvas, "itemcget", ui::RotationChart::name_tag(1), "-text"});
        EXPECT_TRUE(cut == b.name || cut.ends_with("…")) << cut;
        const std::vector<int> first_cell = box(ui::RotationChart::cell_tag(0, 0));
        for (std::size_t f = 0; f < 2; ++f) EXPECT_LE(box(ui::RotationChart::name_tag(f))[2], first_cell[0] + 1);
        // Each season's label over its column.
        for (const auto& item : tk->call_list({canvas, "find", "withtag", "season"})) {
            const std::vector<int> label = box(item);
            EXPECT_LE(label[2] - label[0], first_cell[2] - first_cell[0] + 2);
        }
        // Each year's label within the chart's top band, beside the names' column.
        for (const auto& item : tk->call_list({canvas, "find", "withtag", "year"})) {
            const std::vector<int> label = box(item);
            EXPECT_GE(label[0], first_cell[0] - 2);
            EXPECT_LE(label[3], first_cell[1]);
        }
        for (const auto& swatch : tk->call_list({"winfo", "children", chart.legend})) {
            EXPECT_EQ(call({"winfo", "ismapped", swatch}), "1") << swatch;
            EXPECT_GE(winfo("width", swatch), winfo("reqwidth", swatch)) << swatch;
            EXPECT_LE(winfo("rootx", swatch) + winfo("width", swatch), window_right) << swatch;
        }
    }
}

// However small the user makes a window, in either direction, every control stays whole inside
// it: each window has a minimum size, and the height follows the fonts its width gives.
TEST_F(Look, NoWindowShrinksUntilAControlIsCut) {
#ifdef _WIN32
    GTEST_SKIP() << "measured with the faces that stand in for 宋体 and 微软雅黑 on X11";
#endif
    start();
    const std::pair<int, int> sizes[] = {{100, 40}, {300, 400}, {860, 120}, {1400, 300}};
    // `scrolls`: an entry whose text may be wider than its room, scrolled with its own bar.
    auto check = [&](const std::string& window, const std::string& scrolls = "") {
        for (auto [width, height] : sizes) {
            SCOPED_TRACE(window + " at " + std::to_string(width) + "x" + std::to_string(height));
            resize(window, width, height);
            settle();
            Faults faults = clipped(window);
            std::erase_if(faults, [&](const std::string& f) {
                return !scrolls.empty() && f.rfind(scrolls + " (TEntry) \"", 0) == 0 && f.find("\" needs ") != std::string::npos;
            });
            EXPECT_EQ(faults, Faults{});
        }
    };
    check(app->start_window);
    open_settings();
    check(app->configure_window, app->settings_ui->data_path_entry);
    EXPECT_EQ(call({"winfo", "ismapped", app->settings_ui->path_select}), "1");
    call({app->settings_ui->close_command()});
    settle();
    open_guidance();
    check(app->guidance_window);
    // The plan window with more fields and seasons than its lists and chart show at their least.
    for (const char* name : {"东大块", "河滩地", "村西头", "南岗", "北洼"}) {
        core::plan::Field f;
        f.name = name;
        f.seasons = {testing_support::season(2024, "夏", "玉米"), testing_support::season(2025, "春", "大豆"),
                     testing_support::season(2025, "秋", "冬小麦"), testing_support::season(2026, "夏", "花生", true)};
        state.field_plan.fields.push_back(f);
    }
    call({app->start_ui->mainmenubar, "invoke", "轮作计划"});
    settle();
    ASSERT_TRUE(app->plan_ui);
    check(app->plan_window);
    // At its least height the lists still show three rows below their headings.
    resize(app->plan_window, 1000, 100);
    settle();
    const int row = tk->call_int({"ttk::style", "lookup", "Plan.Treeview", "-rowheight"});
    for (const auto& list : {app->plan_ui->fields_tree, app->plan_ui->seasons_tree}) {
        EXPECT_GE(winfo("height", list), 4 * row) << list;
    }
}

// A drop-down list opens in the font of its box, also after the box's font changed.
TEST_F(Look, DropDownListsTakeTheirBoxsFont) {
    start();
    auto list_font = [&](const std::string& box) {
        // What posting the list runs first, then the list's own font.
        call({"uplevel", "#0", cget(box, "-postcommand")});
        return call({call({"ttk::combobox::PopdownWindow", box}) + ".f.l", "cget", "-font"});
    };
    const std::string crop2 = app->start_ui->crop2;
    EXPECT_EQ(list_font(crop2), "微软雅黑 28 bold");
    resize(app->start_window, 1000, 400);
    EXPECT_EQ(list_font(crop2), "微软雅黑 32 bold");

    // Posted the way a click posts it.
    resize(app->start_window, 430, 400);
    call({"ttk::combobox::Post", crop2});
    settle();
    EXPECT_EQ(call({"winfo", "ismapped", crop2 + ".popdown"}), "1");
    EXPECT_EQ(call({crop2 + ".popdown.f.l", "cget", "-font"}), "微软雅黑 14 bold");
    call({"ttk::combobox::Unpost", crop2});
    settle();

    open_guidance();
    resize(app->guidance_window, 1150, 455);
    for (const auto& box : {app->guidance_ui->花生品种, app->guidance_ui->目标产量, app->guidance_ui->除草剂,
                            app->guidance_ui->花生发育阶段}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(list_font(box), "宋体 21");
    }
    call({app->guidance_ui->close_command()});
    settle();
    open_editor();
    for (const auto& box : {app->editor_ui->技术类型, app->editor_ui->技术名称}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(list_font(box), cget(box, "-font"));
    }

    // A box with no font of its own opens its list in the toolkit's text font.
    call({"ttk::combobox", ".plain"});
    tk::match_list_font(*tk, ".plain");
    EXPECT_EQ(call({".plain.popdown.f.l", "cget", "-font"}), "TkTextFont");
}
