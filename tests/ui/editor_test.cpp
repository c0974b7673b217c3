#include "store/json_form.hpp"
#include "ui/editor/editor_window.hpp"
#include "ui/start/start_window.hpp"
#include "ui/text_area.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>

using store::Json;
using testing_support::read_text;
using testing_support::UiTest;

namespace {

class Editor : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        store = {{"花生",
                  {{"栽培技术", {{"选地整地", "深耕细耙"}, {"品种选择", "选用良种\n"}}},
                   {"生育期", {{"播种岀苗期", "保墒"}, {"种子发芽岀苗期", "查苗"}}},
                   {"花生品种", Json::object()},
                   {"除草剂", {{"乙草胺", "苗前"}}},
                   {"轮作模式", Json::object()}}},
                 {"种植参数", {{"轮种作物", "玉米"}}}};
    }
    void open_editor() {
        start({.store = store::to_json_text(store)});
        call({app->start_ui->mainmenubar, "invoke", 1});
        update();
        ASSERT_TRUE(app->editor_ui);
    }
    // A fresh start on the fixture's store, for the next case of a table.
    void reopen_editor() {
        start_over();
        open_editor();
    }
    void close_by_window_button() { call({call({"wm", "protocol", app->skill_edit_window, "WM_DELETE_WINDOW"})}); }
    const Json on_disk() { return store::parse_json(file()).value["花生"]; }
    ui::技术内容编辑界面& e() { return *app->editor_ui; }
    std::string type() { return tk->get_var(e().技术类型V); }
    std::string name() { return tk->get_var(e().技术名称V); }
    std::vector<std::string> names() { return tk->call_list({e().技术名称, "cget", "-values"}); }
    std::vector<std::string> types() { return tk->call_list({e().技术类型, "cget", "-values"}); }
    std::string shown() { return call({e().技术内容, "get", "1.0", "end-1c"}); }
    std::string name_label() { return cget(e().技术名称_label, "-text"); }
    void select_type(const std::string& t) {
        tk->set_var(e().技术类型V, t);
        call({"event", "generate", e().技术类型, "<<ComboboxSelected>>"});
    }
    void select_name(const std::string& n) {
        tk->set_var(e().技术名称V, n);
        call({"event", "generate", e().技术名称, "<<ComboboxSelected>>"});
    }
    // Key events go to the window that has the keyboard focus.
    void focus(const std::string& w) {
        call({"focus", "-force", w});
        update();
    }
    void press_return(const std::string& n) {
        focus(e().技术名称);
        tk->set_var(e().技术名称V, n);
        call({"event", "generate", e().技术名称, "<Key-Return>"});
    }
    // Types into the text area the way a key does: the text changes, then the key is released.
    void type_text(const std::string& text) {
        if (call({"focus"}) != e().技术内容) focus(e().技术内容);
        call({e().技术内容, "insert", "end-1c", text});
        call({"event", "generate", e().技术内容, "<KeyRelease>", "-keysym", "a"});
    }
    // A real key stroke in the text area: press and release, as the keyboard sends them.
    void key(const std::string& keysym, const std::string& modifiers = "") {
        if (call({"focus"}) != e().技术内容) focus(e().技术内容);
        call({"event", "generate", e().技术内容, "<" + modifiers + "KeyPress-" + keysym + ">"});
        call({"event", "generate", e().技术内容, "<" + modifiers + "KeyRelease-" + keysym + ">"});
    }
    void undo() { key("z", "Control-"); }
    // The toolkit's own redo key: Ctrl+Y on Windows, Ctrl+Shift+Z on X11.
#ifdef _WIN32
    void redo() { key("y", "Control-"); }
#else
    void redo() { key("Z", "Control-"); }
#endif
    const Json& peanut() { return state.skill_data_dict["花生"]; }
    std::string file() { return std::filesystem::exists(store_file()) ? read_text(store_file()) : std::string(); }
    std::string memory() { return store::to_json_text(state.skill_data_dict); }

    Json store;
};

}  // namespace

TEST_F(Editor, OpensInPlaceOfTheStartWindowOnTheFirstType) {
    open_editor();
    const std::string w = app->skill_edit_window;
    EXPECT_EQ(call({"wm", "title", w}), "Corvane");
    EXPECT_EQ(call({"wm", "state", app->start_window}), "withdrawn");
    auto maxsize = tk->call_list({"wm", "maxsize", w});
    int mw = std::stoi(maxsize[0]), mh = std::stoi(maxsize[1]);
#ifdef _WIN32
    // Tk on Windows reports the screen as the maximum size of a window not yet shown (which is when
    // the program asks), and the work area with the frame once it is shown.
    mw = tk->call_int({"winfo", "screenwidth", w});
    mh = tk->call_int({"winfo", "screenheight", w});
#endif
    EXPECT_EQ(call({"wm", "geometry", w}),
              app::App::centred_geometry(static_cast<int>(mw * 0.6), static_cast<int>(mh * 0.6), mw, mh));
    EXPECT_EQ(call({e().mainmenubar, "entrycget", 0, "-label"}), "保存");
    EXPECT_EQ(types(), (std::vector<std::string>{"栽培技术", "生育期", "除草剂"}));
    EXPECT_EQ(type(), "栽培技术");
    EXPECT_EQ(name_label(), "栽培技术");
    EXPECT_EQ(names(), (std::vector<std::string>{"选地整地", "品种选择"}));
    EXPECT_EQ(name(), "选地整地");
    EXPECT_EQ(shown(), "深耕细耙");
    EXPECT_EQ(info("grid", e().技术名称)["-column"], "2");
    EXPECT_FALSE(std::filesystem::exists(store_file()));  // opening writes nothing
}

TEST_F(Editor, ARecordWhoseFirstTypeIsAnotherShowsThatTypesNames) {
    store = {{"花生", {{"生育期", {{"幼苗期", "清棵"}}}, {"栽培技术", {{"选地整地", "深耕"}}}}}};
    open_editor();
    EXPECT_EQ(type(), "栽培技术");
    EXPECT_EQ(name_label(), "生育期");
    EXPECT_EQ(names(), std::vector<std::string>{"幼苗期"});
    EXPECT_EQ(shown(), "清棵");
}

TEST_F(Editor, AStoreWithoutThePeanutRecordGetsTheStandardTypes) {
    store = Json::object();
    open_editor();
    std::vector<std::string> keys;
    for (const auto& item : peanut().items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"栽培技术", "生育期", "花生品种", "除草剂", "轮作模式"}));
    EXPECT_EQ(type(), "栽培技术");
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(shown(), "");
}

TEST_F(Editor, SelectingTypesAndNames) {
    open_editor();
    // The growth-stage type, and every part of its name, offers the six stage names.
    for (const char* t : {"生育期", "育期", "生", ""}) {
        SCOPED_TRACE(t);
        select_type(t);
        EXPECT_EQ(name_label(), t);
        EXPECT_EQ(names(), state.developing_stage);
        EXPECT_EQ(name(), "播种岀苗期");
        EXPECT_EQ(shown(), std::string(t) == "生育期" ? "保墒" : "");
    }
    select_type("除草剂");
    EXPECT_EQ(names(), std::vector<std::string>{"乙草胺"});
    EXPECT_EQ(shown(), "苗前");
    select_type("花生品种");
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(name(), "");

    select_type("栽培技术");
    select_name("品种选择");
    EXPECT_EQ(shown(), "选用良种\n");
    // Selections change memory only: new types are added empty, nothing is written.
    EXPECT_TRUE(peanut().contains("育期"));
    EXPECT_TRUE(peanut()[""].is_object());
    EXPECT_FALSE(std::filesystem::exists(store_file()));
}

TEST_F(Editor, ReturnInTheNameBoxAddsOrShowsAndWrites) {
    open_editor();
    select_type("生育期");
    press_return("种子发芽岀苗期");  // the calculation's first-stage name, stored already
    EXPECT_EQ(shown(), "查苗");
    EXPECT_EQ(names(), (std::vector<std::string>{"播种岀苗期", "种子发芽岀苗期"}));
    EXPECT_EQ(file(), memory());

    select_type("栽培技术");
    press_return("根瘤菌接种");
    EXPECT_EQ(names(), (std::vector<std::string>{"选地整地", "品种选择", "根瘤菌接种"}));
    EXPECT_EQ(peanut()["栽培技术"]["根瘤菌接种"], "");
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(file(), memory());
}

TEST_F(Editor, PlusAndMinus) {
    open_editor();
    // "+" beside the type box: a new type at the end, listed with all the record's types.
    tk->set_var(e().技术类型V, "施肥管理");
    call({e().add_type_button, "invoke"});
    EXPECT_EQ(types(), (std::vector<std::string>{"栽培技术", "生育期", "花生品种", "除草剂", "轮作模式", "施肥管理"}));
    EXPECT_EQ(name(), "");
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(name_label(), "栽培技术");  // left as it was
    EXPECT_EQ(file(), memory());

    // "+" beside the name box: a new name with an empty text; an existing one keeps its text.
    tk->set_var(e().技术名称V, "基肥");
    call({e().add_name_button, "invoke"});
    EXPECT_EQ(peanut()["施肥管理"], (Json{{"基肥", ""}}));
    EXPECT_EQ(names(), std::vector<std::string>{"基肥"});
    tk->set_var(e().技术类型V, "栽培技术");
    tk->set_var(e().技术名称V, "选地整地");
    call({e().add_name_button, "invoke"});
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], "深耕细耙");
    EXPECT_EQ(shown(), "深耕细耙");
    EXPECT_EQ(file(), memory());

    // The empty name can be added and removed again.
    tk->set_var(e().技术名称V, "");
    call({e().add_name_button, "invoke"});
    EXPECT_TRUE(peanut()["栽培技术"].contains(""));
    call({e().del_name_button, "invoke"});
    EXPECT_FALSE(peanut()["栽培技术"].contains(""));

    // "-" beside the name box: the first remaining name is shown.
    tk->set_var(e().技术名称V, "选地整地");
    dialogs.answers = {true};
    call({e().del_name_button, "invoke"});
    EXPECT_EQ(names(), std::vector<std::string>{"品种选择"});
    EXPECT_EQ(name(), "品种选择");
    EXPECT_EQ(shown(), "选用良种\n");
    EXPECT_EQ(file(), memory());

    // A name the type does not hold: nothing happens and nothing is written.
    std::filesystem::remove(store_file());
    tk->set_var(e().技术名称V, "没有这个");
    call({e().del_name_button, "invoke"});
    EXPECT_FALSE(std::filesystem::exists(store_file()));

    // The last name: box and text area empty.
    tk->set_var(e().技术名称V, "品种选择");
    dialogs.answers = {true};
    call({e().del_name_button, "invoke"});
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(name(), "");
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(file(), memory());
}

TEST_F(Editor, MinusBesideTheTypeBoxAsksFirst) {
    open_editor();
    tk->set_var(e().技术类型V, "除草剂");
    dialogs.answers = {false};
    call({e().del_type_button, "invoke"});
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "ask");
    EXPECT_TRUE(dialogs.calls[0].default_no);  // Return keeps the texts
    EXPECT_EQ(dialogs.calls[0].title, "提醒");
    EXPECT_NE(dialogs.calls[0].message.find("除草剂"), std::string::npos);
    EXPECT_NE(dialogs.calls[0].detail.find("1 条"), std::string::npos);
    EXPECT_TRUE(peanut().contains("除草剂"));
    EXPECT_FALSE(std::filesystem::exists(store_file()));

    dialogs.answers = {true};
    call({e().del_type_button, "invoke"});
    EXPECT_FALSE(peanut().contains("除草剂"));
    EXPECT_EQ(file(), memory());
    EXPECT_EQ(types(), (std::vector<std::string>{"栽培技术", "生育期"}));
    EXPECT_EQ(type(), "栽培技术");
    EXPECT_EQ(names(), (std::vector<std::string>{"选地整地", "品种选择"}));
    EXPECT_EQ(name(), "选地整地");
    EXPECT_EQ(shown(), "深耕细耙");
}

// "-" beside the name box removes a text with it, on disk too: it asks first when there is text to
// lose, and a name whose text is empty goes at once.
TEST_F(Editor, MinusBesideTheNameBoxAsksWhenTheNameHoldsText) {
    open_editor();
    tk->set_var(e().技术名称V, "选地整地");
    dialogs.answers = {false};
    call({e().del_name_button, "invoke"});
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "ask");
    EXPECT_TRUE(dialogs.calls[0].default_no);
    EXPECT_NE(dialogs.calls[0].message.find("选地整地"), std::string::npos);
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], "深耕细耙");
    EXPECT_FALSE(std::filesystem::exists(store_file()));  // nothing written for a "no"

    dialogs.answers = {true};
    call({e().del_name_button, "invoke"});
    EXPECT_FALSE(peanut()["栽培技术"].contains("选地整地"));
    EXPECT_EQ(file(), memory());

    // Only white space (the text area's own line break): removed without a question.
    dialogs.calls.clear();
    state.skill_data_dict["花生"]["栽培技术"]["空白"] = " \n";
    tk->set_var(e().技术名称V, "空白");
    call({e().del_name_button, "invoke"});
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_FALSE(peanut()["栽培技术"].contains("空白"));
}

TEST(EditorLogic, WhatCountsAsText) {
    const struct {
        store::Json value;
        bool text;
    } cases[] = {{"", false}, {"\n", false}, {" \t\r\n", false}, {"x", true}, {"\n内容\n", true},
                 {store::Json::object(), true}, {42, true}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(ui::holds_text(c.value), c.text);
    }
}

// Closing the editor while the question is open: the answer comes too late and nothing is deleted.
TEST_F(Editor, ClosingTheEditorWhileAskingKeepsTheType) {
    open_editor();
    const std::string window = app->skill_edit_window;
    tk->set_var(e().技术类型V, "除草剂");
    dialogs.while_asking = [&] {
        call({call({"wm", "protocol", window, "WM_DELETE_WINDOW"})});  // the window's close button
        update();  // the question's own event loop runs on meanwhile
    };
    dialogs.answers = {true};
    call({e().del_type_button, "invoke"});
    dialogs.while_asking = nullptr;
    update();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(call({"winfo", "exists", window}), "0");
    EXPECT_TRUE(peanut().contains("除草剂"));
    EXPECT_TRUE(store::parse_json(file()).value["花生"].contains("除草剂"));  // closing wrote the store
    EXPECT_EQ(call({"wm", "state", app->start_window}), "normal");
}

TEST_F(Editor, TypedTextIsCapturedAsShownAndWrittenWhenFocusLeaves) {
    open_editor();
    type_text("，浅播");
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], "深耕细耙，浅播");
    EXPECT_FALSE(std::filesystem::exists(store_file()));  // key releases change memory only
    call({"event", "generate", e().技术内容, "<FocusOut>"});
    EXPECT_EQ(file(), memory());

    // Shown again, a key released without a change: the text stays as it is.
    select_name("选地整地");
    focus(e().技术内容);
    call({"event", "generate", e().技术内容, "<KeyRelease>", "-keysym", "Shift_L"});
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], "深耕细耙，浅播");

    // A name typed without Return is not taken: the text stays with the technique it belongs to.
    tk->set_var(e().技术名称V, "新技术");
    call({e().技术内容, "delete", "1.0", "end"});
    type_text("要点");
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], "要点");
    EXPECT_FALSE(peanut()["栽培技术"].contains("新技术"));
    EXPECT_EQ(names(), (std::vector<std::string>{"选地整地", "品种选择"}));

    // The menu entry "保存" writes.
    std::filesystem::remove(store_file());
    call({e().mainmenubar, "invoke", 0});
    EXPECT_EQ(file(), memory());
}

// Opening the editor, clicking into the text, pressing a key that changes nothing and closing, round
// after round: the texts stay exactly as they were, with or without a line break of their own, in
// memory and in the file.
TEST_F(Editor, KeysThatChangeNothingLeaveTheTextsAsTheyAre) {
    const struct {
        const char* what;
        std::string name, text;
        std::function<void()> key;
    } cases[] = {
        {"→", "选地整地", "深耕细耙", [this] { key("Right"); }},
        {"→ on a text that ends a line", "品种选择", "选用良种\n", [this] { key("Right"); }},
        {"Shift", "选地整地", "深耕细耙", [this] { key("Shift_L"); }},
        {"a click and focus leaving", "品种选择", "选用良种\n",
         [this] {
             call({"event", "generate", e().技术内容, "<ButtonPress-1>", "-x", 5, "-y", 5});
             call({"event", "generate", e().技术内容, "<ButtonRelease-1>", "-x", 5, "-y", 5});
             call({"event", "generate", e().技术内容, "<FocusOut>"});
         }},
        // Lines ended as Windows and an old Mac end them: no line end gained or changed.
        {"→ on lines ended by \\r\\n and \\r", "整地要点", "第一行\r\n第二行\r第三行\r\n", [this] { key("Right"); }},
        {"End and focus leaving on lines ended by \\r", "整地要点", "第一行\r\n第二行\r第三行\r\n",
         [this] {
             key("End");
             call({"event", "generate", e().技术内容, "<FocusOut>"});
         }},
    };
    store["花生"]["栽培技术"]["整地要点"] = "第一行\r\n第二行\r第三行\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen_editor();
        for (int round = 0; round < 3; ++round) {
            if (!app->editor_ui) {
                call({app->start_ui->mainmenubar, "invoke", 1});
                update();
            }
            if (name() != c.name) select_name(c.name);
            focus(e().技术内容);
            c.key();
            ASSERT_EQ(shown(), c.text);
            close_by_window_button();
            update();
            EXPECT_EQ(peanut()["栽培技术"][c.name], c.text) << "round " << round;
            EXPECT_EQ(on_disk()["栽培技术"][c.name], c.text) << "round " << round;
        }
    }
}

TEST_F(Editor, TextsAndNamesAreStoredAsTheyAre) {
    open_editor();
    const std::string marker = (home / "ran").string();
    const std::string odd = "[exec touch " + marker + "] $env(HOME) {\\\"";
    tk->set_var(e().技术类型V, odd);
    call({e().add_type_button, "invoke"});
    press_return(odd);
    type_text(odd);
    EXPECT_EQ(peanut()[odd][odd], odd);
    EXPECT_EQ(store::parse_json(file()).value["花生"][odd][odd], "");
    call({"event", "generate", e().技术内容, "<FocusOut>"});
    EXPECT_EQ(store::parse_json(file()).value["花生"][odd][odd], odd);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(Editor, FontsFollowTheTopFrame) {
    open_editor();
    for (auto [width, size] : {std::pair{860, 28}, {430, 14}}) {
        call({"event", "generate", e().frameTask, "<Configure>", "-width", px(width), "-height", 80});
        EXPECT_EQ(cget(e().技术名称, "-font"), "宋体 " + std::to_string(size));
        EXPECT_EQ(cget(e().技术类型, "-font"), "宋体 " + std::to_string(size));
    }
}

TEST_F(Editor, ClosingWritesAndBringsBackTheStartWindowEvenWhenTheWriteFails) {
    open_editor();
    type_text("。");
    std::filesystem::create_directories(store_file());  // the write will fail
    call({e().close_command()});
    update();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].title, "保存失败");
    EXPECT_TRUE(app->skill_edit_window.empty());
    EXPECT_FALSE(app->editor_ui);
    EXPECT_EQ(call({"wm", "state", app->start_window}), "normal");
    // Nothing typed was lost: the next save writes it.
    std::filesystem::remove(store_file());
    ASSERT_TRUE(app->save_data());
    EXPECT_EQ(store::parse_json(file()).value["花生"]["栽培技术"]["选地整地"], "深耕细耙。");
}

TEST_F(Editor, UndoNeverBringsBackTextTheProgramReplaced) {
    open_editor();
    // Each way the program puts another text into the area, then Ctrl+Z twice and redo: the area
    // keeps the shown text, and the key releases store nothing: the shown text is the stored one.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string type, name, text;
        std::string removed;  // the name the step removed from that type
    } steps[] = {
        {"another name", [&] { select_name("品种选择"); }, "栽培技术", "品种选择", "选用良种\n", ""},
        {"another type", [&] { select_type("除草剂"); }, "除草剂", "乙草胺", "苗前", ""},
        {"Return in the name box", [&] { press_return("封闭除草"); }, "除草剂", "封闭除草", "", ""},
        {"minus beside the name box", [&] { call({e().del_name_button, "invoke"}); }, "除草剂", "乙草胺", "苗前",
         "封闭除草"},
        {"plus beside the type box",
         [&] {
             tk->set_var(e().技术类型V, "施肥管理");
             call({e().add_type_button, "invoke"});
         },
         "施肥管理", "", "", ""},
        {"minus on the last name",
         [&] {
             select_type("除草剂");
             dialogs.answers = {true};
             call({e().del_name_button, "invoke"});
         },
         "除草剂", "", "", "乙草胺"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const Json before = peanut();
        step.act();
        ASSERT_EQ(shown(), step.text);
        undo();
        EXPECT_EQ(shown(), step.text);
        undo();
        EXPECT_EQ(shown(), step.text);
        redo();
        EXPECT_EQ(shown(), step.text);
        EXPECT_EQ(type(), step.type);
        EXPECT_EQ(name(), step.name);
        // Only the step's own change; the keys changed no text.
        Json expected = before;
        if (!step.removed.empty()) expected[step.type].erase(step.removed);
        if (!expected.contains(step.type)) expected[step.type] = Json::object();
        if (!step.name.empty()) expected[step.type][step.name] = step.text;
        EXPECT_EQ(peanut(), expected);
    }
    // Focus leaving writes the store as it is in memory: no other technique's text under this name.
    call({"focus", "-force", e().技术名称});
    update();
    EXPECT_EQ(file(), memory());
    EXPECT_EQ(store::parse_json(file()).value["花生"]["栽培技术"]["品种选择"], "选用良种\n");
    EXPECT_EQ(store::parse_json(file()).value["花生"]["栽培技术"]["选地整地"], "深耕细耙");
}

TEST_F(Editor, UndoAndRedoWorkWithinOneTechniqueOnly) {
    open_editor();
    key("x");
    key("y");
    EXPECT_EQ(shown(), "深耕细耙xy");
    undo();
    EXPECT_EQ(shown(), "深耕细耙");
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], "深耕细耙");
    redo();
    EXPECT_EQ(shown(), "深耕细耙xy");
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], "深耕细耙xy");

    // A name typed into the name box (no Return) is not taken: the text and its undo history stay
    // with the technique shown, and the typed name gets nothing.
    tk->set_var(e().技术名称V, "新技术");
    undo();
    EXPECT_EQ(shown(), "深耕细耙");
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], "深耕细耙");
    EXPECT_FALSE(peanut()["栽培技术"].contains("新技术"));
    key("z");
    EXPECT_EQ(shown(), "深耕细耙z");
    undo();
    EXPECT_EQ(shown(), "深耕细耙");
    // Once the name is taken (Return), it is a technique of its own, with its own empty history.
    press_return("新技术");
    EXPECT_EQ(shown(), "");
    key("w");
    undo();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(peanut()["栽培技术"]["新技术"], "");
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], "深耕细耙");
    call({"event", "generate", e().技术内容, "<FocusOut>"});
    EXPECT_EQ(file(), memory());
}

// Text can reach the text area without a key being released there: a paste by key or by the middle
// button, an input method's commit, a cut, undo. Each is in the store before anything reads or
// writes it: here the editor is closed at once, before the event loop has run again.
TEST_F(Editor, EveryChangeOfTheTextAreaReachesTheStoreBeforeItIsWritten) {
    const std::string probe = ".probe";
    const struct {
        const char* what;
        std::function<void()> change;
        std::string stored;
    } cases[] = {
        {"Ctrl+V (the clipboard)",
         [this] {
             call({"clipboard", "clear"});
             call({"clipboard", "append", "，浅播"});
             call({e().技术内容, "mark", "set", "insert", "end-1c"});
             call({"event", "generate", e().技术内容, "<<Paste>>"});
         },
         "深耕细耙，浅播"},
        {"the middle button (the selection)",
         [&] {
             call({"entry", probe});
             call({probe, "insert", 0, "，镇压"});
             call({probe, "selection", "range", 0, "end"});
             call({"event", "generate", e().技术内容, "<<PasteSelection>>", "-x", 0, "-y", 0});
         },
         "，镇压深耕细耙"},
        {"an input method's commit (a key pressed, released elsewhere)",
         [this] {
             call({e().技术内容, "mark", "set", "insert", "end-1c"});
             call({"event", "generate", e().技术内容, "<KeyPress-x>"});
         },
         "深耕细耙x"},
        {"a selection cut",
         [this] {
             call({e().技术内容, "tag", "add", "sel", "1.0", "1.2"});
             call({"event", "generate", e().技术内容, "<<Cut>>"});
         },
         "细耙"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen_editor();
        focus(e().技术内容);
        c.change();
        ASSERT_EQ(shown(), c.stored);
        close_by_window_button();
        EXPECT_EQ(on_disk()["栽培技术"]["选地整地"], c.stored);
        EXPECT_EQ(on_disk()["栽培技术"]["品种选择"], "选用良种\n");
    }
}

// Each place the editor reads or writes the store, or shows another technique, takes the changed
// text first: a paste, then one of them at once.
TEST_F(Editor, APasteIsTakenByWhateverComesNext) {
    const struct {
        const char* what;
        std::function<void()> next;
    } cases[] = {
        {"the menu's 保存", [this] { call({e().mainmenubar, "invoke", 0}); }},
        {"another type picked", [this] { select_type("生育期"); }},
        {"another name picked", [this] { select_name("品种选择"); }},
        {"Return on a new name", [this] { press_return("根瘤菌接种"); }},
        {"+ beside the type box",
         [this] {
             tk->set_var(e().技术类型V, "施肥管理");
             call({e().add_type_button, "invoke"});
         }},
        {"- beside the name box on another name",
         [this] {
             tk->set_var(e().技术名称V, "品种选择");
             dialogs.answers = {true};
             call({e().del_name_button, "invoke"});
         }},
        {"the editor's own close command", [this] { call({e().close_command()}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen_editor();
        call({"clipboard", "clear"});
        call({"clipboard", "append", "，浅播"});
        call({e().技术内容, "mark", "set", "insert", "end-1c"});
        call({"event", "generate", e().技术内容, "<<Paste>>"});
        c.next();
        update();
        if (app->editor_ui) call({e().mainmenubar, "invoke", 0});
        EXPECT_EQ(on_disk()["栽培技术"]["选地整地"], "深耕细耙，浅播");
    }
}

// A name (or type) typed into its box but not taken (no Return, nothing picked from the list) never
// receives the text shown: that belongs to the technique last taken, whatever key is pressed in the
// text area and whatever is done next.
TEST_F(Editor, ATypedNameThatIsNotTakenNeverGetsAnotherTechniquesText) {
    const struct {
        const char* what;
        std::string box;     // the box typed into
        std::string typed;   // what is typed there
        std::string keysym;  // the key pressed in the text area afterwards
    } cases[] = {
        {"an existing name, then ↓", "name", "品种选择", "Down"},
        {"an existing name, then Shift", "name", "品种选择", "Shift_L"},
        {"a new name, then a letter", "name", "新技术", "a"},
        {"an existing type, then ↓", "type", "除草剂", "Down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen_editor();
        const Json before = peanut();
        focus(c.box == "name" ? e().技术名称 : e().技术类型);
        tk->set_var(c.box == "name" ? e().技术名称V : e().技术类型V, c.typed);
        key(c.keysym);
        // Then a click on the type box, and the editor closed.
        focus(e().技术类型);
        close_by_window_button();
        const Json saved = on_disk();
        std::string shown_text = c.keysym == "a" ? "深耕细耙a" : "深耕细耙";
        EXPECT_EQ(saved["栽培技术"]["选地整地"], shown_text);
        EXPECT_EQ(saved["栽培技术"]["品种选择"], "选用良种\n");
        EXPECT_FALSE(saved["栽培技术"].contains("新技术"));
        EXPECT_EQ(saved["除草剂"], before["除草剂"]);
        EXPECT_FALSE(saved["除草剂"].contains("选地整地"));
    }
}

// Long texts never freeze the editor: a line longer than the wrap limit turns wrapping off, and a
// text too long to edit is previewed read-only; a note above the area says which and why.
TEST_F(Editor, LongTextsAreShownWithoutFreezing) {
    const ui::TextLimits limits;
    std::string lines;
    for (std::size_t i = 0; lines.size() < 3 * (limits.whole_chars + 50000); ++i) lines += std::string(79, 'a') + "\n";
    const struct {
        const char* what;
        std::string text;
        bool wrap, whole;
        std::string note;  // a piece of the note; empty: no note
    } cases[] = {
        {"a line at the wrap limit", std::string(limits.wrap_line, 'a'), true, true, ""},
        {"a longer line", std::string(limits.wrap_line, 'a') + "花\n短", false, true, "有一行长达 4,001 字"},
        {"a text too long to edit", lines, true, false, "共 " + ui::group_digits(lines.size()) + " 字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store["花生"]["栽培技术"]["选地整地"] = c.text;
        reopen_editor();
        const ui::TextArea& area = e().text_area();
        EXPECT_EQ(cget(area.text, "-wrap"), c.wrap ? "char" : "none");
        EXPECT_EQ(call({"winfo", "manager", area.xbar}), c.wrap ? "" : "pack");
        EXPECT_EQ(cget(area.text, "-state"), c.whole ? "normal" : "disabled");
        EXPECT_EQ(e().text_whole(), c.whole);
        if (c.note.empty()) {
            EXPECT_EQ(call({"winfo", "manager", area.note}), "");
        } else {
            EXPECT_EQ(call({"winfo", "manager", area.note}), "pack");
            EXPECT_NE(cget(area.note, "-text").find(c.note), std::string::npos) << cget(area.note, "-text");
        }
        EXPECT_EQ(shown(), c.whole ? c.text : c.text.substr(0, limits.preview_chars));
        // Keys, focus leaving and closing never store a preview in place of the text.
        key("b");
        call({"event", "generate", e().技术内容, "<FocusOut>"});
        close_by_window_button();
        EXPECT_EQ(on_disk()["栽培技术"]["选地整地"], c.whole ? c.text + "b" : c.text);
    }
}

TEST_F(Editor, APasteTooLongToEditIsKeptWholeAndCtrlZTakesItBack) {
    const ui::TextLimits limits;
    open_editor();
    auto paste = [&](const std::string& text) {
        call({"clipboard", "clear"});
        call({"clipboard", "append", text});
        call({e().技术内容, "mark", "set", "insert", "end-1c"});
        call({"event", "generate", e().技术内容, "<<Paste>>"});
        update();
    };
    const ui::TextArea& area = e().text_area();
    // A long line: no wrapping until Return breaks it.
    paste(std::string(limits.wrap_line, 'x'));
    EXPECT_EQ(cget(area.text, "-wrap"), "none");
    EXPECT_EQ(call({"winfo", "manager", area.note}), "pack");
    call({e().技术内容, "insert", "1.2000", "\n"});
    update();
    EXPECT_EQ(cget(area.text, "-wrap"), "char");
    EXPECT_EQ(call({"winfo", "manager", area.note}), "");
    const std::string before = shown();
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], before);

    // Past the size an area can be edited at: kept whole in the store, shown in part, read-only.
    const std::string big(limits.whole_chars, 'y');
    paste(big);
    EXPECT_FALSE(e().text_whole());
    EXPECT_EQ(cget(area.text, "-state"), "disabled");
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], before + big);
    EXPECT_EQ(call({e().技术内容, "count", "-chars", "1.0", "end-1c"}), std::to_string(limits.preview_chars));
    // Ctrl+Z: the text as it was before the paste, editable again.
    call({"event", "generate", e().技术内容, "<<Undo>>"});
    update();
    EXPECT_TRUE(e().text_whole());
    EXPECT_EQ(cget(area.text, "-state"), "normal");
    EXPECT_TRUE(shown() == before);
    EXPECT_EQ(peanut()["栽培技术"]["选地整地"], before);
    close_by_window_button();
    EXPECT_EQ(on_disk()["栽培技术"]["选地整地"], before);
}
