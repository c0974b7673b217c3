#include "core/field_plan.hpp"
#include "platform/files.hpp"
#include "ui/plan/plan_window.hpp"
#include "ui/settings/settings_window.hpp"
#include "ui/start/start_window.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

using testing_support::read_text;
using testing_support::TempDir;
using testing_support::UiTest;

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
}

}  // namespace
