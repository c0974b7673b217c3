#include "store/crops.hpp"
#include "store/json_form.hpp"
#include "ui/editor/editor_window.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui/settings/settings_window.hpp"
#include "ui/start/advisory.hpp"
#include "ui/start/start_window.hpp"
#include "ui_fixture.hpp"
#include "tk/platform/dialogs.hpp"
#include "platform/files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using store::Json;
using testing_support::read_text;
using testing_support::UiTest;
using testing_support::write_text;

namespace {

const std::vector<std::string> kCrops = store::rotation_crop_names();

class StartWindow : public UiTest {
protected:
    ui::启动界面& ui() { return *app->start_ui; }

    // Picks a value from the crop-two list the way the list does: the text changes, then the event.
    void pick_crop(const std::string& crop) {
        tk->set_var(ui().crop2V, crop);
        call({"event", "generate", ui().crop2, "<<ComboboxSelected>>"});
    }
    void press_guidance() { call({ui().button, "invoke"}); }
    void write_store(const Json& store) { write_text(program / "data_bank_dict.txt", store::to_json_text(store)); }
    Json stored() { return store::parse_json(read_text(store_file())).value; }
};

}  // namespace

TEST_F(StartWindow, LayoutFollowsTheLayoutTable) {
    start();
    const std::string w = app->start_window;
    EXPECT_EQ(call({"wm", "title", w}), "Corvane");
    EXPECT_EQ(cget(w, "-background"), "white");
    EXPECT_EQ(cget(w, "-menu"), ui().mainmenubar);

    // Centred on the maximum window size that the toolkit reports.
    auto maxsize = tk->call_list({"wm", "maxsize", w});
#ifdef _WIN32
    // Tk on Windows reports the screen as the maximum size of a window not yet shown (which is when
    // the program asks), and the work area with the frame once it is shown.
    maxsize = {call({"winfo", "screenwidth", w}), call({"winfo", "screenheight", w})};
#endif
    EXPECT_EQ(state.screenwidth, std::stoi(maxsize[0]));
    EXPECT_EQ(state.screenheight, std::stoi(maxsize[1]));
    EXPECT_EQ(call({"wm", "geometry", w}),
              app::App::centred_geometry(px(860), px(400), state.screenwidth, state.screenheight));

    std::vector<std::string> menu;
    for (int i = 0; i <= tk->call_int({ui().mainmenubar, "index", "end"}); ++i) {
        EXPECT_EQ(call({ui().mainmenubar, "type", i}), "command");
        menu.push_back(call({ui().mainmenubar, "entrycget", i, "-label"}));
    }
    EXPECT_EQ(menu, (std::vector<std::string>{"设置", "技术编辑", "轮作计划", "关于", "帮助"}));

    auto pack = info("pack", ui().frameTask);
    EXPECT_EQ(pack["-fill"], "both");
    EXPECT_EQ(pack["-expand"], "1");
    for (int c : {0, 1, 2}) EXPECT_EQ(call({"grid", "columnconfigure", ui().frameTask, c, "-weight"}), "1");
    for (int r : {0, 1, 2, 3}) {
        EXPECT_EQ(call({"grid", "rowconfigure", ui().frameTask, r, "-weight"}), r == 1 ? "0" : "1");
    }

    struct Cell {
        std::string widget, cls, text, row, column, columnspan, pady;
    };
    const std::string& f = ui().frameTask;
    const Cell cells[] = {
        {ui().title, "TLabel", "Orlandel", "0", "0", "3", "20"},
        {f + ".crop1_label", "TLabel", "作物一", "1", "0", "1", "0"},
        {ui().crop1, "TEntry", "", "2", "0", "1", "0"},
        {f + ".arrow", "TLabel", "\u21C6", "2", "1", "1", "0"},
        {f + ".crop2_label", "TLabel", "作物二", "1", "2", "1", "0"},
        {ui().crop2, "TCombobox", "", "2", "2", "1", "0"},
        {ui().button, "TButton", "技术指导", "3", "0", "3", "0"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.widget);
        EXPECT_EQ(call({"winfo", "class", c.widget}), c.cls);
        if (!c.text.empty()) {
            EXPECT_EQ(cget(c.widget, "-text"), c.text);
        }
        auto grid = info("grid", c.widget);
        EXPECT_EQ(grid["-row"], c.row);
        EXPECT_EQ(grid["-column"], c.column);
        EXPECT_EQ(grid["-columnspan"], c.columnspan);
        // Paddings are 96-DPI pixels, scaled to the display.
        EXPECT_EQ(grid["-pady"], std::to_string(px(std::stoi(c.pady))));
        EXPECT_EQ(grid["-sticky"], "");
        if (c.widget != ui().title) {
            EXPECT_EQ(grid["-ipadx"], std::to_string(px(2)));
            EXPECT_EQ(grid["-ipady"], std::to_string(px(2)));
        }
    }
    EXPECT_EQ(cget(ui().title, "-style"), "Title.Tesmir.TLabel");
    EXPECT_EQ(info("grid", ui().button)["-padx"], std::to_string(px(2)));
    for (const auto& entry : {ui().crop1, ui().crop2}) {
        EXPECT_EQ(cget(entry, "-width"), "12");
        EXPECT_EQ(cget(entry, "-justify"), "center");
    }
    EXPECT_EQ(tk->get_var(ui().crop1V), "花生");
    EXPECT_EQ(tk->call_list({ui().crop2, "cget", "-values"}), kCrops);
}

TEST_F(StartWindow, ThemeIsMystyleAndSurvivesASecondStartWindow) {
    start();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(call({"ttk::style", "theme", "use"}), "mystyle");
        struct Option {
            const char *style, *option, *value;
        } options[] = {
            {"TCombobox", "-fieldbackground", "wheat"}, {"TCombobox", "-background", "red"},
            {"TCombobox", "-selectforeground", "red"},  {"TEntry", "-selectbackground", "yellow"},
            {"TSpinbox", "-fieldbackground", "wheat"},  {"TLabel", "-background", "wheat"},
            {"Title.TLabel", "-foreground", "black"},   {"TButton", "-background", "lightgreen"},
            {"TButton", "-foreground", "red"},          {"TButton", "-relief", "raised"},
            {"TFrame", "-background", "wheat"},         {"TSeparator", "-background", "red"},
        };
        for (const auto& o : options) {
            SCOPED_TRACE(std::string(o.style) + " " + o.option);
            EXPECT_EQ(style_option(o.style, o.option), o.value);
        }
        EXPECT_EQ(call({"ttk::style", "map", "TButton", "-foreground"}), "pressed red active blue");
        EXPECT_EQ(call({"ttk::style", "map", "TButton", "-background"}), "{pressed !disabled} black active white");

        // Closing the guidance window rebuilds the start window the same way.
        call({"destroy", app->start_window});
        app->启动窗口();
        update();
    }
    EXPECT_EQ(app->start_window, ".start3");
}

TEST_F(StartWindow, FontsFollowTheFrameWidth) {
    start();
    // The window opens 860 pixels wide.
    EXPECT_EQ(style_option("Tesmir.TButton", "-font"), "微软雅黑 28 bold");
    const std::pair<int, int> cases[] = {{860, 28}, {430, 14}, {1000, 32}, {1720, 56}, {31, 1}, {30, 0}, {1, 0}};
    for (auto [width, size] : cases) {
        SCOPED_TRACE(width);
        // The rule reads the width in 96-DPI pixels.
        call({"event", "generate", ui().frameTask, "<Configure>", "-width", px(width), "-height", 300});
        const std::string font = "微软雅黑 " + std::to_string(size) + " bold";
        EXPECT_EQ(style_option("Tesmir.TButton", "-font"), font);
        EXPECT_EQ(style_option("Tesmir.TLabel", "-font"), font);
        EXPECT_EQ(cget(ui().crop1, "-font"), font);
        EXPECT_EQ(cget(ui().crop2, "-font"), font);
        EXPECT_EQ(ui::start_font_size(width), size);
    }
}

TEST_F(StartWindow, CropTwoStartsFromTheStoredRotationCrop) {
    struct Case {
        const char* name;
        Json store;
        const char* text;
    } cases[] = {
        {"stored crop", {{"种植参数", {{"轮种作物", "甘蔗"}}}}, "甘蔗"},
        {"crop not in the list", {{"种植参数", {{"规模", 20}, {"轮种作物", "高粱"}}}}, "高粱"},
        {"no record", {{"花生", Json::object()}}, "水稻"},
        {"record without the crop", {{"种植参数", {{"规模", 20}}}}, "水稻"},
        {"crop that is not a text", {{"种植参数", {{"轮种作物", 7}}}}, "水稻"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::initial_crop_two(c.store), c.text);
    }
    write_store(cases[1].store);
    start();
    EXPECT_EQ(tk->get_var(ui().crop2V), "高粱");
    EXPECT_EQ(tk->call_list({ui().crop2, "cget", "-values"}), kCrops);
}

TEST_F(StartWindow, PickingACropSavesTheStoreAndShowsItsAdvice) {
    write_store({{"花生", {{"栽培技术", {{"选地整地", "深耕"}}}}}, {"种植参数", {{"轮种作物", "水稻"}, {"规模", 30}}}});
    start();
    // The messages themselves are the advisory table's (its own tests pin them): the box shows the
    // table's message for the crop picked, in a box of the kind the table gives.
    struct Case {
        const char* crop;
        const char* kind;
        const char* title;
    } cases[] = {
        {"水稻", "info", "OK"},  {"玉米", "info", "OK"},      {"小麦", "info", "OK"}, {"油菜", "info", "OK"},
        {"大豆", "warning", "警示"}, {"甘薯", "info", "OK"}, {"甘蔗", "info", "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crop);
        dialogs.calls.clear();
        pick_crop(c.crop);
        ASSERT_EQ(dialogs.calls.size(), 1u);  // the warning comes alone
        EXPECT_EQ(dialogs.calls[0].kind, c.kind);
        EXPECT_EQ(dialogs.calls[0].title, c.title);
        EXPECT_EQ(dialogs.calls[0].message, ui::作物建议(c.crop, store::易感青枯病作物_list()).message);
        // Saved before the message, in the one written form, other keys and their order kept.
        Json expected = {{"花生", {{"栽培技术", {{"选地整地", "深耕"}}}}},
                         {"种植参数", {{"轮种作物", c.crop}, {"规模", 30}}}};
        EXPECT_EQ(read_text(store_file()), store::to_json_text(expected));
    }
}

TEST_F(StartWindow, PickingACropWithoutARecordCreatesItWithTheCropOnly) {
    start();
    EXPECT_EQ(tk->get_var(ui().crop2V), "水稻");
    pick_crop("玉米");
    EXPECT_EQ(read_text(store_file()), R"({"\u79cd\u690d\u53c2\u6570": {"\u8f6e\u79cd\u4f5c\u7269": "\u7389\u7c73"}})");
    // "技术指导" now only sets the crop: the record exists, so it gets no defaults of its own; the
    // guidance window then appends the missing keys in its own order.
    press_guidance();
    EXPECT_EQ(state.rotation_crop, "玉米");
    std::vector<std::string> keys;
    for (const auto& item : state.skill_data_dict["种植参数"].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"轮种作物", "规模", "地点", "除草剂", "播种日期", "花生品种", "目标产量"}));
}

TEST_F(StartWindow, GuidanceCreatesTheRecordWithItsDefaults) {
    clock.date = {2027, 2, 1};
    open_guidance({.herbicides = "{}"}, "高粱");  // the crop typed, not picked: no advice is shown
    for (const auto& c : dialogs.calls) EXPECT_NE(c.title, "OK");
    EXPECT_EQ(state.rotation_crop, "高粱");
    const Json& record = state.skill_data_dict["种植参数"];
    EXPECT_EQ(store::to_json_text(record),
              store::to_json_text(Json{{"轮种作物", "高粱"}, {"花生品种", "花育25号"}, {"规模", 20},
                                       {"地点", "Ostmarrow"}, {"除草剂", ""}, {"播种日期", "2027年3月8日"},
                                       {"目标产量", 350}}));
    EXPECT_TRUE(record["规模"].is_number_integer());

    // Pressed again with another crop: only the crop changes.
    state.skill_data_dict["种植参数"]["规模"] = 45;
    call({app->guidance_ui->close_command()});
    tk->set_var(ui().crop2V, "玉米");
    press_guidance();
    EXPECT_EQ(state.skill_data_dict["种植参数"]["轮种作物"], "玉米");
    EXPECT_EQ(state.skill_data_dict["种植参数"]["规模"], 45);
}

TEST_F(StartWindow, FailedSaveIsToldAndNothingIsLost) {
    write_store({{"花生", {{"栽培技术", {{"选地整地", "深耕"}}}}}});
    start();
    std::filesystem::create_directory(store_file());  // a folder where the store should be
    pick_crop("玉米");
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].kind, "error");
    EXPECT_EQ(dialogs.calls[0].title, "保存失败");
    EXPECT_NE(dialogs.calls[0].message.find(store_file().string()), std::string::npos);
    EXPECT_NE(dialogs.calls[0].message.find("该路径是一个文件夹"), std::string::npos);
    EXPECT_EQ(dialogs.calls[1].title, "OK");  // the advice still follows
    EXPECT_EQ(state.skill_data_dict["种植参数"]["轮种作物"], "玉米");

    // The next save writes the whole store kept in memory.
    std::filesystem::remove(store_file());
    pick_crop("小麦");
    EXPECT_EQ(read_text(store_file()),
              store::to_json_text(Json{{"花生", {{"栽培技术", {{"选地整地", "深耕"}}}}}, {"种植参数", {{"轮种作物", "小麦"}}}}));
}

TEST_F(StartWindow, CropNamesAreTextNeverScript) {
    start();
    const std::string marker = (home / "ran").string();
    const std::string names[] = {"[exec touch " + marker + "]", "$env(HOME)", "{", "}", "\\", "\"", "-command",
                                 "a; exec touch " + marker};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        dialogs.calls.clear();
        pick_crop(name);
        EXPECT_EQ(tk->get_var(ui().crop2V), name);
        EXPECT_EQ(state.skill_data_dict["种植参数"]["轮种作物"], name);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].message, name + "可与花生轮作。");
        press_guidance();
        EXPECT_EQ(state.rotation_crop, name);
        EXPECT_EQ(cget(app->guidance_ui->title_soft, "-text"), "Velgrin" + name);
        call({app->guidance_ui->close_command()});
        update();
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(StartWindow, AboutBox) {
    start();
    call({ui().mainmenubar, "invoke", "关于"});
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "info");
    EXPECT_EQ(dialogs.calls[0].title, "信息显示");
    EXPECT_EQ(dialogs.calls[0].message,
              "\n        软件名称：Orlandel\n        简称：Tesmir\n        版本号：V1.0\n        ");
}

// The help document where something opens it, else the help page; the user is told only when
// neither opens, naming both files and both reasons.
TEST_F(StartWindow, HelpFallsBackToTheHtmlPageWhereTheDocumentDoesNotOpen) {
    start();
    const std::filesystem::path docx = program / "Tesmir帮助.docx", html = program / "Tesmir帮助.html";
    const std::string no_app = "系统中没有可以打开这类文件的应用程序", no_browser = "打开文件的应用程序未能启动";
    enum Outcome { Opens, FailsAtStart, FailsLater, Missing };
    struct Case {
        const char* name;
        Outcome document, page;
        std::vector<std::filesystem::path> opened;
        std::string document_reason, page_reason;  // in the message; none when both empty
    };
    const Case cases[] = {
        {"document opens", Opens, Opens, {docx}, "", ""},
        {"document fails at start", FailsAtStart, Opens, {docx, html}, "", ""},
        {"document fails later", FailsLater, Opens, {docx, html}, "", ""},
        {"document missing", Missing, Opens, {html}, "", ""},
        {"both fail at start", FailsAtStart, FailsAtStart, {docx, html}, no_app, no_browser},
        {"both fail later", FailsLater, FailsLater, {docx, html}, no_app, no_browser},
        {"document fails later, page missing", FailsLater, Missing, {docx}, no_app, "文件不存在"},
        {"both missing", Missing, Missing, {}, "文件不存在", "文件不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(docx);
        std::filesystem::remove(html);
        opener.opened.clear();
        opener.fails_at_start.clear();
        opener.fails_later.clear();
        dialogs.calls.clear();
        const auto arrange = [&](const std::filesystem::path& file, Outcome outcome, const std::string& reason) {
            if (outcome != Missing) write_text(file, "help");
            if (outcome == FailsAtStart) opener.fails_at_start[file] = reason;
            if (outcome == FailsLater) opener.fails_later[file] = reason;
        };
        arrange(docx, c.document, no_app);
        arrange(html, c.page, no_browser);

        call({ui().mainmenubar, "invoke", "帮助"});
        // A failure reported later arrives when the program next polls the launches.
        for (int i = 0; i < 300 && opener.pending(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            update();
        }
        EXPECT_FALSE(opener.pending());
        EXPECT_EQ(opener.opened, c.opened);
        if (c.document_reason.empty()) {
            EXPECT_TRUE(dialogs.calls.empty());
            continue;
        }
        ASSERT_EQ(dialogs.calls.size(), 1u);
        const std::string& message = dialogs.calls[0].message;
        EXPECT_EQ(dialogs.calls[0].kind, "warning");
        const std::size_t d = message.find(platform::to_utf8(docx)), h = message.find(platform::to_utf8(html));
        ASSERT_NE(d, std::string::npos) << message;
        ASSERT_NE(h, std::string::npos) << message;
        EXPECT_NE(message.find(c.document_reason, d), std::string::npos) << message;
        EXPECT_NE(message.find(c.page_reason, h), std::string::npos) << message;
        EXPECT_LT(message.find(c.document_reason, d), h) << message;
    }
}

// A desktop that would hand the document to a web browser (which only downloads it) gets the page
// at once, without a word.
TEST_F(StartWindow, HelpOpensThePageWhereTheDesktopHasNoOfficeProgram) {
    start();
    write_text(program / "Tesmir帮助.docx", "doc");
    write_text(program / "Tesmir帮助.html", "page");
    opener.not_shown = {".docx"};
    call({ui().mainmenubar, "invoke", "帮助"});
    update();
    EXPECT_EQ(opener.opened, std::vector<std::filesystem::path>{program / "Tesmir帮助.html"});
    EXPECT_TRUE(dialogs.calls.empty());
}

// Other documents have no page to fall back on: their failure is told as it is.
TEST_F(StartWindow, OtherDocumentsAreToldWithoutAFallback) {
    start();
    const std::filesystem::path other = program / "其他.docx";
    write_text(other, "doc");
    write_text(program / "Tesmir帮助.html", "help");
    write_text(program / "其他.html", "page");
    opener.fails_later[other] = "系统中没有可以打开这类文件的应用程序";
    app->open_document(other, "文档");
    for (int i = 0; i < 300 && opener.pending(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        update();
    }
    EXPECT_EQ(opener.opened, std::vector<std::filesystem::path>{other});
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_NE(dialogs.calls[0].message.find(platform::to_utf8(other)), std::string::npos);
    EXPECT_EQ(dialogs.calls[0].message.find("html"), std::string::npos);
}

#ifndef _WIN32
// With the real opener: xdg-open's failure for the document is matched to the help launch and the
// page is opened by its own launch.
TEST_F(StartWindow, HelpFallsBackWithTheDesktopOpener) {
    const std::filesystem::path script = home / "fake-xdg-open";
    write_text(script, "#!/bin/sh\ncase \"$1\" in *.docx) exit 3;; esac\n: > \"$1.opened\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    write_text(program / "Tesmir帮助.docx", "doc");
    write_text(program / "Tesmir帮助.html", "page");
    platform::DesktopOpener desktop(script.string());
    problems = app::load_startup(state, {home.path(), program.path()});
    tk = std::make_unique<tk::Interp>();
    app = std::make_unique<app::App>(state, *tk, dialogs, clock, desktop);
    app->启动窗口();
    update();

    call({ui().mainmenubar, "invoke", "帮助"});
    const std::filesystem::path marker = program / "Tesmir帮助.html.opened";
    for (int i = 0; i < 500 && !(std::filesystem::exists(marker) && !desktop.pending()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        update();
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_TRUE(dialogs.calls.empty());
    app.reset();
}
#endif

TEST_F(StartWindow, StartUpProblemsAreShownOnceTheWindowIsUp) {
    start({.store = "{broken"});
    ASSERT_FALSE(problems.empty());
    app->report_startup_problems(problems);
    EXPECT_TRUE(dialogs.calls.empty());
    update();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "warning");
    EXPECT_NE(dialogs.calls[0].message.find((program / "data_bank_dict.txt").string()), std::string::npos);
    update();
    EXPECT_EQ(dialogs.calls.size(), 1u);
}

TEST_F(StartWindow, ClosingTheStartWindowEndsTheProgramWritingNothing) {
    start();
    call({ui().close_command()});
    update();
    EXPECT_FALSE(tk->has_main_window());
    EXPECT_FALSE(std::filesystem::exists(store_file()));
}

// Closing the start window when a save has failed: the store is saved first, and when that fails
// too the user is asked, naming the file and the reason; only "否" ends the program without the
// changes, and cancelling (the box's default, or closing it) goes back to the program.
TEST_F(StartWindow, ClosingWithChangesNoSaveCouldWriteAsksFirst) {
    using Answer = platform::Dialogs::Answer;
    const struct {
        const char* what;
        bool fixed_before_closing;      // the cause of the failure is gone when the window is closed
        std::vector<Answer> answers;
        bool fix_while_asking;          // the user frees the file while the question is open
        bool ends;
        bool written;                   // the store file holds the change afterwards
        std::size_t questions;
    } cases[] = {
        {"the save at closing works", true, {}, false, true, true, 0},
        {"cancel: back to the program", false, {Answer::Cancel}, false, false, false, 1},
        {"no: quit without saving", false, {Answer::No}, false, true, false, 1},
        {"yes, and the save works", false, {Answer::Yes}, true, true, true, 1},
        {"yes, the save fails again, then cancel", false, {Answer::Yes, Answer::Cancel}, false, false, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (app) start_over();
        write_store({{"花生", {{"栽培技术", {{"选地整地", "深耕"}}}}}});
        start();
        std::filesystem::create_directories(store_file());  // a folder where the store should be
        pick_crop("小麦");
        ASSERT_EQ(dialogs.calls.at(0).title, "保存失败");
        if (c.fixed_before_closing) std::filesystem::remove(store_file());
        dialogs.calls.clear();
        dialogs.choices.assign(c.answers.begin(), c.answers.end());
        dialogs.while_asking = [&] {
            // The close button pressed again while the question is open adds nothing.
            if (tk->has_main_window() && !app->start_window.empty()) call({ui().close_command()});
            if (c.fix_while_asking) std::filesystem::remove(store_file());
        };
        call({ui().close_command()});
        update();
        dialogs.while_asking = nullptr;

        ASSERT_EQ(dialogs.calls.size(), c.questions);
        for (const auto& q : dialogs.calls) {
            EXPECT_EQ(q.kind, "ask3");
            EXPECT_NE(q.message.find(store_file().string()), std::string::npos) << q.message;
            EXPECT_NE(q.message.find("该路径是一个文件夹"), std::string::npos) << q.message;
            EXPECT_NE(q.detail.find("是：再次保存"), std::string::npos) << q.detail;
            EXPECT_NE(q.detail.find("否：不保存"), std::string::npos) << q.detail;
            EXPECT_NE(q.detail.find("取消：返回程序"), std::string::npos) << q.detail;
        }
        EXPECT_EQ(tk->has_main_window(), !c.ends);
        if (!c.ends) {
            EXPECT_EQ(call({"winfo", "exists", app->start_window}), "1");
            EXPECT_EQ(state.skill_data_dict["种植参数"]["轮种作物"], "小麦");
        }
        EXPECT_EQ(std::filesystem::is_regular_file(store_file()), c.written);
        if (c.written) {
            EXPECT_EQ(stored()["种植参数"]["轮种作物"], "小麦");
        }
    }
}

TEST_F(StartWindow, TheProgramIconIsUsedWhenThereIsOne) {
#ifdef _WIN32
    GTEST_SKIP() << "the X11 edition makes photos of the icon's entries; the Windows edition hands "
                    "the .ico file itself to the window (wm iconbitmap), which Tk cannot be asked back";
#endif
    std::filesystem::copy_file(std::filesystem::path(TESMIR_TEST_DATA) / "icon.ico", program / "tb.ico");
    start();
    std::vector<int> widths;
    for (const auto& image : tk->call_list({"image", "names"})) {
        if (call({"image", "type", image}) == "photo") widths.push_back(tk->call_int({"image", "width", image}));
    }
    // The 48×48 image became a photo (Tk keeps some of its own beside it); the 2×2 one is below
    // the 16×16 an icon is shown at and is not handed over.
    EXPECT_EQ(std::count(widths.begin(), widths.end(), 48), 1);
    EXPECT_EQ(std::count(widths.begin(), widths.end(), 2), 0);
}

// Docks group windows by their class: every window of the program is of the class "Tesmir".
TEST_F(StartWindow, EveryWindowIsOfTheProgramsClass) {
    start();
    auto expect_class = [&](const std::string& window) {
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(call({"winfo", "class", window}), "Tesmir") << window;
    };
    expect_class(".");
    expect_class(app->start_window);
    app->start_ui->设置();
    update();
    expect_class(app->configure_window);
    app->settings_ui->关闭_设置();
    app->start_ui->技术编辑();
    update();
    expect_class(app->skill_edit_window);
    app->editor_ui->关闭_技术编辑();
    app->start_ui->技术指导窗口();
    update();
    expect_class(app->guidance_window);
    ASSERT_FALSE(app->content_uis.empty());
    expect_class(app->skill_show_window);
    EXPECT_EQ(call({"tk", "appname"}).rfind("Tesmir", 0), 0u);
}
