#include "core/field_plan.hpp"
#include "core/messages.hpp"
#include "platform/files.hpp"
#include "ui/plan/plan_window.hpp"
#include "ui/settings/settings_window.hpp"
#include "ui/start/start_window.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using testing_support::read_text;
using testing_support::TempDir;
using testing_support::UiTest;
using ui::RotationChart;

namespace {

// One carry-over row: rape waits three years after imazethapyr.
const char* const kCarryOver = "有效成分,后茬作物,间隔月数,出处\n咪唑乙烟酸,油菜,36,TC\n";

class PlanWindow : public UiTest {
protected:
    void start_with_table() {
        testing_support::ProgramFiles files;
        files.store = testing_support::kSmallStore;
        files.carry_over = kCarryOver;
        start(files);
    }
    ui::轮作计划界面& ui() { return *app->plan_ui; }
    void open_plan() {
        call({app->start_ui->mainmenubar, "invoke", "轮作计划"});
        update();
        ASSERT_TRUE(app->plan_ui);
    }
    void close_plan() {
        // What the window's close button runs.
        call({call({"wm", "protocol", app->plan_window, "WM_DELETE_WINDOW"})});
        update();
    }
    void press(const std::string& button) {
        call({button, "invoke"});
        update();
    }
    // Types into a box as the user does (what it held replaced), then leaves it.
    void type(const std::string& box, const std::string& text) {
        call({box, "delete", 0, "end"});
        call({box, "insert", 0, text});
        call({"event", "generate", box, "<FocusOut>"});
        update();
    }
    // Picks a value from a list: the text changes, then the event.
    void pick(const std::string& box, const std::string& var, const std::string& value) {
        tk->set_var(var, value);
        call({"event", "generate", box, "<<ComboboxSelected>>"});
        update();
    }
    void add_season(const std::string& year, const std::string& season, const std::string& crop,
                    const std::string& herbicides = "") {
        press(ui().add_season_button);
        type(ui().season_year, year);
        pick(ui().season_season, ui().season_seasonV, season);
        pick(ui().season_crop, ui().season_cropV, crop);
        if (!herbicides.empty()) type(ui().season_herbicides, herbicides);
    }
    std::string text_of(const std::string& area) { return call({area, "get", "1.0", "end"}); }
    std::string status() { return tk->get_var(ui().statusV); }
    // Every Chinese name through to_path: a narrow literal appended to a path is read in the system's
    // code page on Windows and names another file there.
    std::filesystem::path plan_file() const { return data_folder() / platform::to_path("轮作记录.json"); }
    core::plan::FieldPlan saved_plan() {
        core::plan::PlanRead read = core::plan::read_plan_text(read_text(plan_file()));
        EXPECT_TRUE(read.ok) << read.error;
        return read.plan;
    }
    // A field (a season) of the saved plan; a failure, and an empty one, when the file holds fewer.
    core::plan::Field saved_field(std::size_t index = 0) {
        core::plan::FieldPlan plan = saved_plan();
        if (index < plan.fields.size()) return plan.fields[index];
        ADD_FAILURE() << "the saved plan holds " << plan.fields.size() << " fields";
        return {};
    }
    core::plan::Season saved_season(std::size_t field, std::size_t index) {
        core::plan::Field f = saved_field(field);
        if (index < f.seasons.size()) return f.seasons[index];
        ADD_FAILURE() << "the saved field holds " << f.seasons.size() << " seasons";
        return {};
    }
    std::vector<std::string> row(const std::string& tree, const std::string& id) {
        return tk->call_list({tree, "item", id, "-values"});
    }
    // A row of a list clicked.
    void select(const std::string& tree, const std::string& id) {
        call({tree, "selection", "set", id});
        update();
    }
    std::string style(const std::string& box) { return call({box, "cget", "-style"}); }
    // The program's close button (the start window's), as a user presses it.
    void close_program() {
        call({app->start_ui->close_command()});
        update();
    }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(PlanWindow, AGrowerPlansAFieldSeesTheCarryOverCheckAndSavesTheReport) {
    start_with_table();
    open_plan();
    EXPECT_EQ(call({"wm", "title", app->plan_window}), "轮作计划");
    // A second press raises the open window.
    const std::string first = app->plan_window;
    call({app->start_ui->mainmenubar, "invoke", "轮作计划"});
    update();
    EXPECT_EQ(app->plan_window, first);

    press(ui().add_field_button);
    type(ui().field_name, "东大块");
    type(ui().field_area, "５.５亩");
    pick(ui().field_region, ui().field_regionV, "山东");
    pick(ui().field_soil, ui().field_soilV, "中性");
    EXPECT_EQ(row(ui().fields_tree, "f0"), (std::vector<std::string>{"东大块", "5.5", "山东", "中性", ""}));

    add_season("２０２４", "春", "玉米");
    add_season("2025", "春", "花生", "咪唑乙烟酸");
    add_season("2026", "秋", "油菜");
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(has(text_of(ui().checks_text), "咪唑乙烟酸")) << "nothing is checked before a season is planned";
    press(ui().season_planned);  // the check box, as a click toggles it

    const std::string checks = text_of(ui().checks_text);
    EXPECT_TRUE(has(checks, "2026年秋季 油菜（计划）")) << checks;
    EXPECT_TRUE(has(checks, "咪唑乙烟酸")) << checks;
    EXPECT_TRUE(has(checks, "36")) << checks;
    EXPECT_TRUE(has(checks, "【不宜】") || has(checks, "【注意】")) << checks;
    EXPECT_TRUE(has(checks, "出处：[TC]")) << checks;
    const std::string ranking = text_of(ui().ranking_area);
    EXPECT_TRUE(has(ranking, "1. ")) << ranking;

    // Every edit is in the file already.
    const core::plan::FieldPlan saved = saved_plan();
    ASSERT_EQ(saved.fields.size(), 1u);
    const auto& field = saved.fields[0];
    EXPECT_EQ(field.name, "东大块");
    EXPECT_EQ(field.area, 5.5);
    ASSERT_EQ(field.seasons.size(), 3u);
    EXPECT_EQ(field.seasons[0].year, 2024);
    EXPECT_EQ(field.seasons[1].herbicides, (std::vector<std::string>{"咪唑乙烟酸"}));
    EXPECT_TRUE(field.seasons[2].planned);

    // The report where the chooser says, opened with its application.
    const std::filesystem::path report = home / "我的报告.html";
    dialogs.save_files.push_back(platform::to_utf8(report));
    press(ui().report_button);
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.calls.back().kind, "save");
    EXPECT_EQ(dialogs.calls.back().detail, "轮作计划报告.html");
    EXPECT_EQ(dialogs.calls.back().message, platform::to_utf8(state.home_folder));
    const std::string html = read_text(report);
    EXPECT_TRUE(has(html, "东大块"));
    EXPECT_TRUE(has(html, "咪唑乙烟酸"));
    ASSERT_FALSE(opener.opened.empty());
    EXPECT_EQ(opener.opened.back(), report);
}

TEST_F(PlanWindow, AReportThatCannotBeWrittenIsToldAndACancelWritesNothing) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    press(ui().report_button);  // the chooser cancelled
    EXPECT_TRUE(opener.opened.empty());

    const std::filesystem::path report = home / "没有的文件夹" / platform::to_path("报告.html");
    dialogs.save_files.push_back(platform::to_utf8(report));
    press(ui().report_button);
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.calls.back().kind, "error");
    EXPECT_TRUE(has(dialogs.calls.back().message, platform::to_utf8(report))) << dialogs.calls.back().message;
    EXPECT_TRUE(has(dialogs.calls.back().message, "原因：")) << dialogs.calls.back().message;
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(PlanWindow, ARefusedValueIsNamedAndStaysTypedWhileTheRecordKeepsItsValue) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    type(ui().field_name, "东大块");
    add_season("2025", "春", "花生");
    add_season("2026", "春", "玉米");

    struct Case {
        std::string what;
        std::string box;
        std::string typed;
        std::string told;  // a part of the message
    };
    const Case cases[] = {
        {"year 0", ui().season_year, "0", "0"},
        {"a year that is no number", ui().season_year, "明年", "明年"},
        {"the season another one has that year", ui().season_year, "２０２５", "2025"},
        {"a negative area", ui().field_area, "-3", "-3"},
    };
    for (const auto& c : cases) {
        type(c.box, c.typed);
        EXPECT_TRUE(has(status(), c.told)) << c.what << ": " << status();
        EXPECT_EQ(call({c.box, "get"}), c.typed) << c.what;
        EXPECT_EQ(saved_season(0, 1).year, 2026) << c.what;
        EXPECT_FALSE(saved_field().area) << c.what;
        EXPECT_EQ(state.field_plan.fields[0].seasons[1].year, 2026) << c.what;
        // Put right, it is taken and the message goes.
        type(c.box, c.box == ui().season_year ? "2026" : "3");
        EXPECT_EQ(status(), "") << c.what;
    }
    EXPECT_EQ(saved_season(0, 1).year, 2026);
    EXPECT_EQ(saved_field().area, 3.0);
}

TEST_F(PlanWindow, DeletingAFieldWithSeasonsAsksAndNoKeepsIt) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    type(ui().field_name, "东大块");
    add_season("2025", "春", "花生");

    dialogs.answers.push_back(false);
    press(ui().delete_field_button);
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.calls.back().kind, "ask");
    EXPECT_TRUE(dialogs.calls.back().default_no);
    EXPECT_TRUE(has(dialogs.calls.back().message, "东大块"));
    EXPECT_EQ(saved_plan().fields.size(), 1u);
    EXPECT_EQ(row(ui().fields_tree, "f0").front(), "东大块");

    dialogs.answers.push_back(true);
    press(ui().delete_field_button);
    EXPECT_TRUE(saved_plan().fields.empty());
    EXPECT_TRUE(tk->call_list({ui().fields_tree, "children", ""}).empty());

    // A field without seasons goes without a question.
    press(ui().add_field_button);
    const std::size_t asked = dialogs.calls.size();
    press(ui().delete_field_button);
    EXPECT_EQ(dialogs.calls.size(), asked);
    EXPECT_TRUE(saved_plan().fields.empty());
}

TEST_F(PlanWindow, ThePlanSurvivesClosingAndReopeningTheWindow) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    type(ui().field_name, "东大块");
    add_season("2025", "夏", "花生", "乙草胺，咪唑乙烟酸");
    close_plan();
    EXPECT_TRUE(app->plan_window.empty());

    open_plan();
    EXPECT_EQ(row(ui().fields_tree, "f0").front(), "东大块");
    EXPECT_EQ(row(ui().seasons_tree, "s0"),
              (std::vector<std::string>{"2025", "夏", "花生", "乙草胺、咪唑乙烟酸", "", ""}));
    EXPECT_EQ(saved_season(0, 0).herbicides, (std::vector<std::string>{"乙草胺", "咪唑乙烟酸"}));
}

TEST_F(PlanWindow, AFailedSaveIsToldAndTheEditIsKeptForTheNextSave) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    type(ui().field_name, "东大块");

    // A full disk while the name is changed.
    platform::set_write_fault_hook([](platform::WriteStep step, std::size_t) { return step == platform::WriteStep::Write ? 28 : 0; });
    type(ui().field_name, "西洼地");
    platform::set_write_fault_hook(nullptr);
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.calls.back().kind, "error");
    EXPECT_TRUE(has(dialogs.calls.back().message, "轮作记录.json")) << dialogs.calls.back().message;
    EXPECT_EQ(saved_field().name, "东大块");
    EXPECT_EQ(state.field_plan.fields[0].name, "西洼地");
    EXPECT_EQ(row(ui().fields_tree, "f0").front(), "西洼地");

    // The next edit writes both.
    type(ui().field_note, "靠河边");
    EXPECT_EQ(saved_field().name, "西洼地");
    EXPECT_EQ(saved_field().note, "靠河边");
}

TEST_F(PlanWindow, AMoveToAFolderWithAPlanOfItsOwnShowsThatPlanAndNeverWritesTheOldOneOverIt) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    type(ui().field_name, "东大块");
    add_season("2025", "春", "花生");

    // A folder without a store that holds a plan already: the data are copied there (a file there
    // is never overwritten) and the program works on that folder's plan from then on.
    TempDir other;
    testing_support::write_text(other / "轮作记录.json",
                                R"({"地块": [{"名称": "新地方的地", "茬口": []}]})");
    call({app->start_ui->mainmenubar, "invoke", "设置"});
    update();
    ASSERT_TRUE(app->settings_ui);
    dialogs.answers = {true, true};
    dialogs.folders = {other.path().string()};
    call({app->settings_ui->path_select, "invoke"});
    update();
    ASSERT_EQ(state.field_plan.fields.size(), 1u);
    ASSERT_EQ(state.field_plan.fields[0].name, "新地方的地");

    EXPECT_EQ(row(ui().fields_tree, "f0").front(), "新地方的地");
    EXPECT_EQ(call({ui().field_name, "get"}), "新地方的地");
    EXPECT_TRUE(tk->call_list({ui().seasons_tree, "children", ""}).empty());
    // Leaving a box now takes nothing of the plan the window showed before.
    call({"event", "generate", ui().field_name, "<FocusOut>"});
    type(ui().field_note, "搬家后");
    const core::plan::PlanRead there = core::plan::read_plan_text(read_text(other / "轮作记录.json"));
    ASSERT_TRUE(there.ok);
    ASSERT_EQ(there.plan.fields.size(), 1u);
    EXPECT_EQ(there.plan.fields[0].name, "新地方的地");
    EXPECT_EQ(there.plan.fields[0].note, "搬家后");
    EXPECT_TRUE(there.plan.fields[0].seasons.empty());
}

TEST_F(PlanWindow, NamesThatLookLikeCommandsAreShownAsTextAndRunNothing) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    type(ui().field_name, "[exec rm -rf ~]");
    type(ui().field_note, "[set ::planted 1] $env(HOME)");
    add_season("2025", "春", "[set ::planted 2]", "{乙草胺");
    EXPECT_EQ(row(ui().fields_tree, "f0"),
              (std::vector<std::string>{"[exec rm -rf ~]", "", "", "不清楚", "[set ::planted 1] $env(HOME)"}));
    EXPECT_EQ(row(ui().seasons_tree, "s0")[2], "[set ::planted 2]");
    EXPECT_EQ(row(ui().seasons_tree, "s0")[3], "{乙草胺");
    EXPECT_EQ(call({"info", "exists", "::planted"}), "0");
    EXPECT_EQ(saved_field().name, "[exec rm -rf ~]");
    // The chart writes them as they are.
    ui().chart().draw_now();
    EXPECT_EQ(call({ui().chart().canvas, "itemcget", ui::RotationChart::name_tag(0), "-text"}), "[exec rm -rf ~]");
    EXPECT_EQ(call({"info", "exists", "::planted"}), "0");
}

// The chart: each field a row, each season a cell; a click on a cell picks its field and season in
// the lists, and the chart follows every edit.
TEST_F(PlanWindow, AClickOnAChartCellSelectsThatFieldAndSeason) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    type(ui().field_name, "东大块");
    add_season("2024", "春", "花生");
    add_season("2025", "春", "玉米");
    press(ui().add_field_button);
    type(ui().field_name, "西洼地");
    add_season("2024", "夏", "大豆");
    add_season("2025", "秋", "油菜");
    // The first field's first season selected, as the user had it.
    call({ui().fields_tree, "selection", "set", "f0"});
    update();
    ASSERT_EQ(ui().selected_field(), std::optional<std::size_t>(0));

    RotationChart& chart = ui().chart();
    const std::string& canvas = chart.canvas;
    chart.draw_now();
    // Where the canvas drew the cell of the second field's second season, as a user sees it.
    const std::vector<std::string> box = tk->call_list({canvas, "bbox", RotationChart::cell_tag(1, 1)});
    ASSERT_EQ(box.size(), 4u);
    const double x = (std::stod(box[0]) + std::stod(box[2])) / 2 - std::stod(call({canvas, "canvasx", 0}));
    const double y = (std::stod(box[1]) + std::stod(box[3])) / 2 - std::stod(call({canvas, "canvasy", 0}));
    call({"event", "generate", canvas, "<Button-1>", "-x", static_cast<int>(x), "-y", static_cast<int>(y)});
    call({"event", "generate", canvas, "<ButtonRelease-1>", "-x", static_cast<int>(x), "-y", static_cast<int>(y)});
    update();
    EXPECT_EQ(ui().selected_field(), std::optional<std::size_t>(1));
    EXPECT_EQ(ui().selected_season(), std::optional<std::size_t>(1));
    EXPECT_EQ(tk->call_list({ui().fields_tree, "selection"}), std::vector<std::string>{"f1"});
    EXPECT_EQ(tk->call_list({ui().seasons_tree, "selection"}), std::vector<std::string>{"s1"});
    EXPECT_EQ(tk->get_var(ui().season_cropV), "油菜");
    EXPECT_EQ(tk->get_var(ui().season_yearV), "2025");
    EXPECT_EQ(call({canvas, "itemcget", RotationChart::crop_tag(1, 1), "-text"}), "油菜");
    EXPECT_FALSE(tk->call_list({canvas, "find", "withtag", "selected"}).empty());

    // An edit shows at once: the crop changed, the season planned (outlined), and peanut after
    // peanut marked.
    pick(ui().season_crop, ui().season_cropV, "花生");
    EXPECT_EQ(call({canvas, "itemcget", RotationChart::crop_tag(1, 1), "-text"}), "花生");
    EXPECT_EQ(call({canvas, "itemcget", RotationChart::cell_tag(1, 1), "-dash"}), "");
    press(ui().season_planned);
    EXPECT_NE(call({canvas, "itemcget", RotationChart::cell_tag(1, 1), "-dash"}), "");
    // Peanut after soybean: legume after legume.
    EXPECT_EQ(tk->call_list({canvas, "find", "withtag", "mark"}).size(), 1u);
    const std::size_t avoid = tk->call_list({canvas, "find", "withtag", "不宜"}).size();
    call({ui().fields_tree, "selection", "set", "f0"});
    update();
    press(ui().add_season_button);
    pick(ui().season_crop, ui().season_cropV, "花生");
    press(ui().season_planned);
    EXPECT_EQ(tk->call_list({canvas, "find", "withtag", "不宜"}).size(), avoid + 1) << "peanut after peanut";

    // A click on a field's name picks the field.
    const std::vector<std::string> name = tk->call_list({canvas, "bbox", RotationChart::name_tag(1)});
    ASSERT_EQ(name.size(), 4u);
    call({"event", "generate", canvas, "<Button-1>", "-x", std::stoi(name[0]) + 2 - std::stoi(call({canvas, "canvasx", 0})),
          "-y", (std::stoi(name[1]) + std::stoi(name[3])) / 2 - std::stoi(call({canvas, "canvasy", 0}))});
    update();
    EXPECT_EQ(ui().selected_field(), std::optional<std::size_t>(1));
}

// A thousand fields: the chart scrolls through them, drawing the rows in view only.
TEST_F(PlanWindow, TheChartOfAThousandFieldsDrawsTheRowsInView) {
    start_with_table();
    for (int i = 0; i < 1000; ++i) {
        core::plan::Field f;
        f.name = "地块" + std::to_string(i + 1);
        for (int y = 2020; y < 2026; ++y) {
            core::plan::Season s;
            s.year = y;
            s.season = "春";
            s.crop = y % 2 ? "花生" : "玉米";
            f.seasons.push_back(s);
        }
        state.field_plan.fields.push_back(std::move(f));
    }
    open_plan();
    RotationChart& chart = ui().chart();
    chart.draw_now();
    const std::size_t drawn = tk->call_list({chart.canvas, "find", "withtag", "cell"}).size();
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, 6u * 100);
    EXPECT_EQ(call({chart.canvas, "itemcget", RotationChart::name_tag(0), "-text"}), "地块1");
    // The last row, once scrolled to, is drawn, and the first is not any more.
    call({chart.canvas, "yview", "moveto", 1});
    update();
    EXPECT_EQ(call({chart.canvas, "itemcget", RotationChart::name_tag(999), "-text"}), "地块1000");
    EXPECT_TRUE(tk->call_list({chart.canvas, "find", "withtag", RotationChart::name_tag(0)}).empty());
    EXPECT_FALSE(tk->call_list({chart.canvas, "find", "withtag", RotationChart::cell_tag(999, 5)}).empty());
}

TEST_F(PlanWindow, RefusedTextStaysWithItsFieldAndSeasonWhateverTheUserDoesMeanwhile) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    type(ui().field_name, "东大块");
    add_season("2024", "春", "玉米");
    add_season("2025", "春", "花生");
    add_season("2026", "春", "玉米");
    ASSERT_EQ(ui().selected_season(), 2u);

    // The field's area and the last season's year refused, both named, both marked.
    type(ui().field_area, "-3");
    type(ui().season_year, "0");
    EXPECT_EQ(style(ui().field_area), "Refused.TEntry");
    EXPECT_EQ(style(ui().season_year), "Refused.TEntry");
    EXPECT_EQ(style(ui().field_name), "");
    EXPECT_TRUE(has(status(), "-3") && has(status(), "“0”")) << status();

    // Where the refused season is now, after each move (the first season deleted moves it up).
    std::size_t at = 2;
    const struct {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"another season selected", [&] { select(ui().seasons_tree, "s0"); }},
        {"another field added and selected", [&] { press(ui().add_field_button); }},
        {"another field selected", [&] { select(ui().fields_tree, "f1"); }},
        {"another field deleted", [&] {
             select(ui().fields_tree, "f1");
             press(ui().delete_field_button);
         }},
        {"a season added", [&] { press(ui().add_season_button); }},
        {"a season before it deleted", [&] {
             select(ui().seasons_tree, "s0");
             press(ui().delete_season_button);
             at = 1;
         }},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        m.move();
        // Elsewhere the boxes show that field's (season's) own values, unmarked.
        if (ui().selected_field() != 0u) {
            EXPECT_NE(call({ui().field_area, "get"}), "-3");
            EXPECT_EQ(style(ui().field_area), "");
        }
        select(ui().fields_tree, "f0");
        EXPECT_EQ(call({ui().field_area, "get"}), "-3");
        EXPECT_EQ(style(ui().field_area), "Refused.TEntry");
        select(ui().seasons_tree, "s" + std::to_string(at));
        EXPECT_EQ(call({ui().season_year, "get"}), "0");
        EXPECT_EQ(style(ui().season_year), "Refused.TEntry");
        EXPECT_TRUE(has(status(), "-3") && has(status(), "“0”")) << status();
        // The records keep their values meanwhile.
        EXPECT_FALSE(saved_field().area);
        EXPECT_EQ(saved_season(0, at).year, 2026);
    }
    EXPECT_EQ(saved_plan().fields.size(), 1u);

    // Put right, each is taken and its mark and message go.
    type(ui().season_year, "2027");
    EXPECT_EQ(style(ui().season_year), "");
    EXPECT_FALSE(has(status(), "“0”")) << status();
    type(ui().field_area, "3");
    EXPECT_EQ(style(ui().field_area), "");
    EXPECT_EQ(status(), "");
    EXPECT_EQ(saved_field().area, 3.0);
    EXPECT_EQ(saved_season(0, at).year, 2027);
}

TEST_F(PlanWindow, ASeasonTwiceInAYearKeepsBothTypedValuesWhenTheUserGoesElsewhere) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    add_season("2025", "春", "花生");
    add_season("2026", "夏", "玉米");
    // The second season made 2025's spring: refused, both boxes kept as typed.
    call({ui().season_year, "delete", 0, "end"});
    call({ui().season_year, "insert", 0, "2025"});
    pick(ui().season_season, ui().season_seasonV, "春");
    EXPECT_TRUE(has(status(), "2025")) << status();
    select(ui().seasons_tree, "s0");
    EXPECT_EQ(tk->get_var(ui().season_seasonV), "春");
    select(ui().seasons_tree, "s1");
    EXPECT_EQ(call({ui().season_year, "get"}), "2025");
    EXPECT_EQ(tk->get_var(ui().season_seasonV), "春");
    EXPECT_EQ(style(ui().season_season), "Refused.TCombobox");
    EXPECT_EQ(row(ui().seasons_tree, "s1")[1], "夏");
    EXPECT_EQ(saved_season(0, 1).season, "夏");
}

TEST_F(PlanWindow, ClosingWithRefusedTextAsksAndOnlyYesDropsIt) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    type(ui().field_name, "东大块");
    add_season("2025", "春", "花生");
    type(ui().field_area, "-3");
    // Typed and not left yet: it counts as typed all the same.
    select(ui().fields_tree, "f0");
    call({ui().season_year, "delete", 0, "end"});
    call({ui().season_year, "insert", 0, "明年"});

    // The plan window's close button, then the program's: "no" keeps the window and the text.
    const struct {
        const char* what;
        std::function<void()> close;
        const char* title;
    } closes[] = {
        {"the plan window", [&] { close_plan(); }, "关闭轮作计划"},
        {"the program", [&] { close_program(); }, "退出 Tesmir"},
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.what);
        dialogs.calls.clear();
        dialogs.answers.push_back(false);
        c.close();
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].kind, "ask");
        EXPECT_EQ(dialogs.calls[0].title, c.title);
        EXPECT_TRUE(dialogs.calls[0].default_no);
        for (const char* named : {"东大块", "-3", "明年"}) {
            EXPECT_TRUE(has(dialogs.calls[0].message, named)) << dialogs.calls[0].message;
        }
        ASSERT_TRUE(tk->has_main_window());
        ASSERT_FALSE(app->plan_window.empty());
        EXPECT_EQ(call({ui().field_area, "get"}), "-3");
        EXPECT_EQ(call({ui().season_year, "get"}), "明年");
    }

    // "Yes" closes the window; reopened, it shows the records' values and closes without a word.
    dialogs.answers.push_back(true);
    close_plan();
    EXPECT_TRUE(app->plan_window.empty());
    open_plan();
    EXPECT_EQ(call({ui().field_area, "get"}), "");
    EXPECT_EQ(call({ui().season_year, "get"}), "2025");
    dialogs.calls.clear();
    close_plan();
    EXPECT_TRUE(app->plan_window.empty());
    EXPECT_TRUE(dialogs.calls.empty());

    // "Yes" when the program closes ends it.
    open_plan();
    type(ui().field_area, "-3");
    dialogs.answers.push_back(true);
    close_program();
    EXPECT_FALSE(tk->has_main_window());
}

TEST_F(PlanWindow, ClosingTheProgramAfterTheRecordCouldNotBeWrittenAsksFirst) {
    using Answer = platform::Dialogs::Answer;
    const struct {
        const char* what;
        std::vector<Answer> answers;
        bool fix_while_asking;  // the user frees the file while the question is open
        bool ends;
        bool written;  // the record holds the change afterwards
    } cases[] = {
        {"cancel: back to the program", {Answer::Cancel}, false, false, false},
        {"no: quit without saving", {Answer::No}, false, true, false},
        {"yes, and the save works", {Answer::Yes}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (app) start_over();
        start_with_table();
        open_plan();
        std::filesystem::create_directories(plan_file());  // a folder where the record should be
        press(ui().add_field_button);
        type(ui().field_name, "东大块");
        ASSERT_FALSE(dialogs.calls.empty());
        ASSERT_EQ(dialogs.calls.back().title, "保存失败");
        dialogs.calls.clear();
        dialogs.choices.assign(c.answers.begin(), c.answers.end());
        dialogs.while_asking = [&] {
            if (c.fix_while_asking) std::filesystem::remove(plan_file());
        };
        close_program();
        dialogs.while_asking = nullptr;

        ASSERT_EQ(dialogs.calls.size(), 1u);
        const auto& q = dialogs.calls[0];
        EXPECT_EQ(q.kind, "ask3");
        EXPECT_EQ(q.title, "退出 Tesmir");
        EXPECT_TRUE(has(q.message, "轮作计划中有修改还没有保存")) << q.message;
        EXPECT_TRUE(has(q.message, plan_file().string())) << q.message;
        EXPECT_TRUE(has(q.message, "原因：")) << q.message;
        EXPECT_TRUE(has(q.detail, "是：再次保存") && has(q.detail, "否：不保存") && has(q.detail, "取消：返回程序"))
            << q.detail;
        EXPECT_EQ(tk->has_main_window(), !c.ends);
        if (!c.ends) {
            EXPECT_EQ(state.field_plan.fields.at(0).name, "东大块");
        }
        EXPECT_EQ(std::filesystem::is_regular_file(plan_file()), c.written);
        if (c.written) {
            EXPECT_EQ(saved_field().name, "东大块");
        }
    }
}

TEST_F(PlanWindow, AnUnusableCarryOverTableIsToldInABoxOnceAndTheOtherChecksRun) {
    const struct {
        const char* what;
        std::optional<std::string> table;
        const char* reason;
    } cases[] = {
        {"missing", std::nullopt, "找不到"},
        {"damaged", std::string("有效成分;间隔\n咪唑乙烟酸;36\n"), "无法使用"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (app) {
            start_over();
            std::filesystem::remove(program / "除草剂后茬表.txt");
        }
        testing_support::ProgramFiles files;
        files.store = testing_support::kSmallStore;
        files.carry_over = c.table;
        start(files);
        const std::size_t before = dialogs.calls.size();
        open_plan();
        ASSERT_EQ(dialogs.calls.size(), before + 1);
        const auto& told = dialogs.calls.back();
        EXPECT_EQ(told.kind, "warning");
        EXPECT_TRUE(has(told.message, "除草剂后茬表.txt")) << told.message;
        EXPECT_TRUE(has(told.message, c.reason)) << told.message;
        EXPECT_TRUE(has(status(), "除草剂后茬表.txt")) << status();

        // The checks that need no table run: peanut after peanut.
        press(ui().add_field_button);
        add_season("2025", "春", "花生", "咪唑乙烟酸");
        add_season("2026", "春", "花生");
        press(ui().season_planned);
        const std::string checks = text_of(ui().checks_text);
        EXPECT_TRUE(has(checks, "【不宜】")) << checks;
        EXPECT_FALSE(has(checks, "咪唑乙烟酸")) << checks;

        // Once a run: the window opened again says it on its status line only.
        close_plan();
        open_plan();
        EXPECT_EQ(dialogs.calls.size(), before + 1);
        EXPECT_TRUE(has(status(), "除草剂后茬表.txt")) << status();
    }
}

}  // namespace

// Text pasted into the boxes, whatever it holds (lines, tabs, 100 kB, what Tcl would read as
// commands), is taken as it is or refused with the box marked: never run, never cut, and a value
// saved and read again comes back the same, however often.
TEST_F(PlanWindow, PastedTextIsTakenAsItIsOrRefusedAndNeverChangesThroughSaves) {
#ifdef _WIN32
    GTEST_SKIP() << "does not end within minutes under Wine (not yet known where it waits); run on X11";
#endif
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    type(ui().field_name, "东大块");
    add_season("2025", "春", "花生");

    std::string long_text;
    while (long_text.size() < 100 * 1024) long_text += "花生地里的长备注 ";
    const std::string texts[] = {"东大块\n西大块\n", "第一列\t第二列", long_text, "[exec rm -rf ~]", "{", "}{", "$x",
                                 "\\", "\"\\n\"", "  两边有空格  "};
    // A paste as the user makes it: the box emptied, the clipboard's text put in, the box left.
    auto paste = [&](const std::string& box, const std::string& text, bool middle_button) {
        call({box, "delete", 0, "end"});
        call({"focus", "-force", box});
        if (middle_button) {
            // The middle button pastes what is selected elsewhere (the PRIMARY selection).
            const std::string source = ".paste_source";
            if (call({"winfo", "exists", source}) == "0") call({"ttk::entry", source});
            call({source, "delete", 0, "end"});
            call({source, "insert", 0, text});
            call({source, "selection", "range", 0, "end"});
            call({"event", "generate", box, "<ButtonPress-2>", "-x", 2, "-y", 2});
            call({"event", "generate", box, "<ButtonRelease-2>", "-x", 2, "-y", 2});
        } else {
            call({"clipboard", "clear"});
            call({"clipboard", "append", "--", text});
            call({"event", "generate", box, "<<Paste>>"});
        }
        EXPECT_EQ(call({box, "get"}), text) << "the box holds what was pasted";
        call({"event", "generate", box, "<FocusOut>"});
        update();
    };
    const core::plan::Field& f = state.field_plan.fields[0];
    const core::plan::Season& s = f.seasons[0];
    struct Box {
        std::string box;
        std::function<std::string()> held;  // the value the plan holds
        bool names;                         // a box of names, split on lines, commas and 、
    };
    const Box boxes[] = {
        {ui().field_name, [&] { return f.name; }, false},
        {ui().field_region, [&] { return f.region; }, false},
        {ui().field_note, [&] { return f.note; }, false},
        {ui().season_crop, [&] { return s.crop; }, false},
        {ui().season_herbicides, [&] { return core::enumerated(s.herbicides); }, true},
        {ui().season_problems, [&] { return core::enumerated(s.problems); }, true},
    };
    int n = 0;
    for (const Box& b : boxes) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(b.box + " ← " + text.substr(0, 40));
            paste(b.box, text, ++n % 3 == 0);
            EXPECT_EQ(b.held(), b.names ? core::enumerated(core::plan::split_names(text)) : text);
            EXPECT_EQ(status(), "");
            // Saved as it is, and what is read back writes the same file again.
            const std::string file = read_text(plan_file());
            EXPECT_EQ(core::plan::to_text(saved_plan()), file);
            EXPECT_EQ(core::plan::to_text(state.field_plan), file);
        }
        // Something plain in the box again, so that the field's name stays unique for the next box.
        paste(b.box, b.box == ui().field_name ? "东大块" : "", false);
    }
    EXPECT_EQ(call({"info", "exists", "x"}), "0");

    // The window closed and opened again shows every value as saved; leaving each box changes nothing.
    for (const Box& b : boxes) paste(b.box, "第一行\n第二行\t[set x 1]", false);
    const std::string before = read_text(plan_file());
    for (int round = 0; round < 3; ++round) {
        close_plan();
        open_plan();
        for (const std::string& box : {ui().field_name, ui().field_region, ui().field_note, ui().season_crop,
                                       ui().season_herbicides, ui().season_problems}) {
            call({"focus", "-force", box});
            call({"event", "generate", box, "<FocusOut>"});
            update();
        }
        EXPECT_EQ(read_text(plan_file()), before) << "round " << round;
    }
    EXPECT_EQ(call({ui().field_note, "get"}), "第一行\n第二行\t[set x 1]");
    // Undo and redo in the boxes (which keep no history) neither fail nor change a thing.
    for (const std::string& box : {ui().field_name, ui().field_region, ui().field_note, ui().season_crop,
                                   ui().season_herbicides, ui().season_problems, ui().season_year}) {
        const std::string held = call({box, "get"});
        call({"focus", "-force", box});
        for (const char* event : {"<<Undo>>", "<Control-z>", "<<Redo>>", "<Control-Z>"}) call({"event", "generate", box, event});
        call({"event", "generate", box, "<FocusOut>"});
        update();
        EXPECT_EQ(call({box, "get"}), held) << box;
    }
    EXPECT_EQ(read_text(plan_file()), before);

    // The number boxes refuse what is no number, marked, the pasted text kept in the box.
    for (const std::string& box : {ui().season_year, ui().field_area}) {
        for (const std::string& text : {std::string("2025\n2026"), std::string("[expr 1]"), long_text}) {
            SCOPED_TRACE(box + " ← " + text.substr(0, 40));
            paste(box, text, false);
            EXPECT_EQ(style(box), "Refused.TEntry");
            EXPECT_FALSE(status().empty());
            EXPECT_EQ(call({box, "get"}), text);
        }
        paste(box, box == ui().season_year ? "2025" : "", false);
    }
    EXPECT_EQ(saved_season(0, 0).year, 2025);
}

// A season added after one in 9999, the last year a plan can hold, goes into a year the file keeps.
TEST_F(PlanWindow, ASeasonAddedAfterTheLastYearAPlanCanHoldGetsAYearItCanHold) {
    start_with_table();
    open_plan();
    press(ui().add_field_button);
    add_season("9999", "冬", "小麦");
    ASSERT_EQ(saved_season(0, 0).year, 9999);
    press(ui().add_season_button);
    const core::plan::PlanRead read = core::plan::read_plan_text(read_text(plan_file()));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.problems, std::vector<std::string>{});
    ASSERT_EQ(read.plan.fields.at(0).seasons.size(), 2u);
    const core::plan::Season& added = read.plan.fields[0].seasons[1];
    EXPECT_EQ(added.year, clock.today().year);
    EXPECT_EQ(added.season, "春");
    EXPECT_EQ(call({ui().season_year, "get"}), std::to_string(added.year));
}
