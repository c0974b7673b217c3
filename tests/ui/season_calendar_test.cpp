// The season calendar of the guidance window, driven as a user would: chosen from the menu,
// clicked on the canvas where a stage is drawn.
#include "store/growth_stage.hpp"
#include "store/json_form.hpp"
#include "ui/content/content_window.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui/guidance/season_calendar.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using store::Json;
using testing_support::UiTest;

namespace {

class SeasonCalendar : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        clock.date = {2026, 5, 10};
        Json stages = Json::object();
        for (const std::string& name : store::developing_stage_names()) {
            stages[name] = name + "的说明。\n管理要点：\n1. " + name + "要点一：细节\n2. 第二件事，细节";
        }
        // The name the current advice computes for the first stage is not the stage box's.
        stages[std::string(store::kFirstStageResult)] = "1. 当前建议的文字";
        store = {{"花生", {{"栽培技术", Json::object()}, {"生育期", stages}}},
                 {"种植参数", {{"轮种作物", "玉米"}, {"播种日期", "2026年3月8日"}}}};
    }

    void open_guidance() {
        UiTest::open_guidance({.store = store::to_json_text(store), .herbicides = testing_support::kSmallHerbicides},
                              "玉米");
    }
    ui::技术界面& g() { return *app->guidance_ui; }
    ui::生育期日历界面& cal() { return *g().calendar_ui; }
    bool calendar_open() { return g().calendar_ui && tk->call_int({"winfo", "exists", cal().window}) == 1; }
    // Chooses "生育期日历" on the guidance window's menu.
    void choose_calendar() {
        std::string menu = g().mainmenubar;
        call({menu, "invoke", call({menu, "index", "生育期日历"})});
        update();
    }
    std::vector<int> bbox(const std::string& tag) {
        std::vector<int> out;
        for (const auto& v : tk->call_list({cal().canvas, "bbox", tag})) out.push_back(std::stoi(v));
        return out;
    }
    std::vector<double> coords(const std::string& tag) {
        std::vector<double> out;
        for (const auto& v : tk->call_list({cal().canvas, "coords", tag})) out.push_back(std::stod(v));
        return out;
    }
    std::string item_text(const std::string& tag) { return call({cal().canvas, "itemcget", tag, "-text"}); }
    // A click of the first button at a point of the canvas, as the toolkit delivers it.
    void click_at(int x, int y) {
        const std::string c = cal().canvas;
        call({"event", "generate", c, "<Motion>", "-x", x, "-y", y});
        call({"event", "generate", c, "<ButtonPress-1>", "-x", x, "-y", y});
        call({"event", "generate", c, "<ButtonRelease-1>", "-x", x, "-y", y});
        update();
    }
    void click_middle_of(const std::string& tag) {
        const std::vector<int> b = bbox(tag);
        ASSERT_EQ(b.size(), 4u) << tag;
        click_at((b[0] + b[2]) / 2, (b[1] + b[3]) / 2);
    }
    // The stage whose piece of the time line holds today's line.
    int stage_of_today_line() {
        const std::vector<double> line = coords("todayline");
        if (line.size() != 4) return -1;
        for (int k = 0; k < 6; ++k) {
            const std::vector<double> seg = coords("seg" + std::to_string(k));
            if (seg.size() == 4 && line[0] > seg[0] && line[0] < seg[2]) return k;
        }
        return -1;
    }
    ui::按钮技术内容显示界面& last_content() { return *app->content_uis.back(); }
    std::string content_text(ui::按钮技术内容显示界面& c) { return call({c.技术内容, "get", "1.0", "end-1c"}); }

    Json store;
};

}  // namespace

TEST_F(SeasonCalendar, ClickingAStageOpensItsAdviceAsTheStageBoxDoes) {
    open_guidance();
    choose_calendar();
    ASSERT_TRUE(calendar_open());
    EXPECT_EQ(call({"wm", "title", cal().window}), "生育期日历");
    const auto& names = store::developing_stage_names();
    // The band itself, then the texts written on it: each opens its stage.
    const struct {
        int stage;
        const char* where;
    } clicks[] = {{0, "band"}, {2, "band"}, {5, "band"}, {1, "name"}, {3, "tasks"}, {4, "dates"}, {2, "seg"}};
    for (const auto& c : clicks) {
        const std::string name = names[c.stage];
        SCOPED_TRACE(name + " " + c.where);
        const std::size_t before = app->content_uis.size();
        click_middle_of(c.where + std::to_string(c.stage));
        ASSERT_EQ(app->content_uis.size(), before + 1);
        EXPECT_EQ(cget(last_content().crop_label, "-text"), "花生——" + name);
        EXPECT_EQ(call({"wm", "title", last_content().master}), "智能管理助手");
        EXPECT_EQ(content_text(last_content()), name + "的说明。\n管理要点：\n1. " + name + "要点一：细节\n2. 第二件事，细节");
    }
    // The same as picking the stage in the stage box.
    tk->set_var(g().花生发育阶段V, names[3]);
    call({"event", "generate", g().花生发育阶段, "<<ComboboxSelected>>"});
    update();
    EXPECT_EQ(cget(last_content().crop_label, "-text"), "花生——" + names[3]);

    // Where no stage is drawn, a click opens nothing.
    const std::size_t before = app->content_uis.size();
    click_at(2, 2);
    EXPECT_EQ(app->content_uis.size(), before);
}

TEST_F(SeasonCalendar, EachStageShowsItsDatesAndTheHeadlinesOfItsAdvice) {
    open_guidance();
    choose_calendar();
    ASSERT_TRUE(calendar_open());
    const char* dates[] = {"3月8日 – 3月23日　16天", "3月24日 – 4月17日　25天", "4月18日 – 5月12日　25天",
                           "5月13日 – 6月11日　30天", "6月12日 – 7月11日　30天", "7月12日 – 8月10日　30天"};
    for (int k = 0; k < 6; ++k) {
        const std::string name = store::developing_stage_names()[k], n = std::to_string(k);
        SCOPED_TRACE(name);
        EXPECT_EQ(item_text("name" + n), name);
        // Today (10 May) lies in the third stage, which says so.
        EXPECT_EQ(item_text("dates" + n), (k == 2 ? std::string("今天在此期　") : std::string()) + dates[k]);
        EXPECT_EQ(item_text("tasks" + n), name + "要点一、第二件事");
    }
    EXPECT_EQ(item_text("from"), "2026年3月8日");
    EXPECT_EQ(item_text("to"), "2026年8月10日");
    EXPECT_EQ(item_text("todaytext"), "今天");
    EXPECT_EQ(stage_of_today_line(), 2);
}

TEST_F(SeasonCalendar, TodaysMarkSitsInTheStageTheCurrentAdviceNames) {
    open_guidance();
    const struct {
        store::Date today;
        const char* sown;
        int stage;  // -1: outside the season
        const char* label;
    } cases[] = {
        {{2026, 3, 8}, "2026年3月8日", 0, "今天"},      // the sowing day
        {{2026, 3, 23}, "2026年3月8日", 0, "今天"},     // the first stage's last day
        {{2026, 3, 24}, "2026年3月8日", 1, "今天"},
        {{2026, 8, 10}, "2026年3月8日", 5, "今天"},     // the last day of harvest
        {{2027, 1, 5}, "2026-10-01", 4, "今天"},        // a late sowing into the next year
        {{2024, 3, 1}, "2024年2月29日", 0, "今天"},     // sown on a leap day
        {{2026, 3, 7}, "2026年3月8日", -1, "今天（尚未播种）"},
        {{2026, 8, 11}, "2026年3月8日", -1, "今天（已过收获期）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sown) + " " + std::to_string(c.today.month) + "/" + std::to_string(c.today.day));
        clock.date = c.today;
        tk->set_var(g().花生播种日期V, c.sown);
        choose_calendar();  // a second choice draws the open calendar anew
        ASSERT_TRUE(calendar_open());
        EXPECT_EQ(item_text("todaytext"), c.label);
        EXPECT_EQ(stage_of_today_line(), c.stage);
        for (int k = 0; k < 6; ++k) {
            const bool marked = item_text("dates" + std::to_string(k)).starts_with("今天在此期");
            EXPECT_EQ(marked, k == c.stage) << k;
        }
        // The current advice names the same stage.
        if (c.stage > 0) {
            call({g().buttons.at("当前建议"), "invoke"});
            update();
            EXPECT_EQ(tk->get_var(g().花生发育阶段V), store::developing_stage_names()[c.stage]);
        }
    }
}

TEST_F(SeasonCalendar, AnUnreadableDateIsToldAsTheCurrentAdviceTellsIt) {
    open_guidance();
    dialogs.calls.clear();
    tk->set_var(g().花生播种日期V, "去年春天");
    choose_calendar();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    const std::string message = dialogs.calls[0].message;
    EXPECT_NE(message.find("去年春天"), std::string::npos);
    EXPECT_FALSE(calendar_open());
    // The very message the current advice gives.
    call({g().buttons.at("当前建议"), "invoke"});
    update();
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[1].message, message);

    // An open calendar whose date becomes unreadable shows why, not an empty or an old chart.
    tk->set_var(g().花生播种日期V, "2026年3月8日");
    choose_calendar();
    ASSERT_TRUE(calendar_open());
    EXPECT_EQ(bbox("band0").size(), 4u);
    for (const char* date : {"2026年2月30日", ""}) {
        SCOPED_TRACE(date);
        dialogs.calls.clear();
        tk->set_var(g().花生播种日期V, date);
        choose_calendar();
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(item_text("message"), dialogs.calls[0].message);
        EXPECT_TRUE(bbox("band0").empty());
        EXPECT_TRUE(bbox("todayline").empty());
    }
    EXPECT_NE(item_text("message").find("没有填写播种日期"), std::string::npos);

    // A date whose season runs past the last year a date can have is a date: the calendar says why
    // it has no chart, not that the date cannot be read.
    tk->set_var(g().花生播种日期V, "9999年12月31日");
    choose_calendar();
    ASSERT_TRUE(calendar_open());
    EXPECT_NE(item_text("message").find("太晚"), std::string::npos) << item_text("message");
    EXPECT_EQ(item_text("message").find("无法识别"), std::string::npos) << item_text("message");
    EXPECT_TRUE(bbox("band0").empty());
}

TEST_F(SeasonCalendar, OneWindowRaisedAgainAndClosedWithTheGuidanceWindow) {
    open_guidance();
    choose_calendar();
    ASSERT_TRUE(calendar_open());
    const std::string window = cal().window;
    choose_calendar();
    EXPECT_EQ(cal().window, window);
    int calendars = 0;
    std::vector<std::string> windows{"."};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        for (const auto& w : tk->call_list({"winfo", "children", windows[i]})) windows.push_back(w);
    }
    for (const auto& w : windows) {
        if (call({"winfo", "toplevel", w}) == w && call({"wm", "title", w}) == "生育期日历") ++calendars;
    }
    EXPECT_EQ(calendars, 1);

    // Its close button closes it; the menu opens it again.
    call({call({"wm", "protocol", window, "WM_DELETE_WINDOW"})});
    update();
    EXPECT_FALSE(calendar_open());
    choose_calendar();
    ASSERT_TRUE(calendar_open());
    const std::string again = cal().window;
    call({call({"wm", "protocol", app->guidance_window, "WM_DELETE_WINDOW"})});
    update();
    EXPECT_EQ(tk->call_int({"winfo", "exists", again}), 0);
}

TEST_F(SeasonCalendar, TheBandsFollowTheWindowsSize) {
    open_guidance();
    choose_calendar();
    ASSERT_TRUE(calendar_open());
    for (auto [w, h] : {std::pair{1100, 760}, std::pair{600, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        call({"wm", "geometry", cal().window, std::to_string(px(w)) + "x" + std::to_string(px(h))});
        for (int i = 0; i < 3; ++i) update();
        const int cw = tk->call_int({"winfo", "width", cal().canvas}), ch = tk->call_int({"winfo", "height", cal().canvas});
        const std::vector<int> first = bbox("band0"), last = bbox("band5"), line = bbox("seg5");
        ASSERT_EQ(last.size(), 4u);
        EXPECT_LE(last[2], cw);
        EXPECT_GE(last[2], cw - px(20));  // the bands take the width
        EXPECT_LE(last[3], ch);
        EXPECT_GE(last[3], ch - px(30));  // and the height
        EXPECT_GE(line[2], cw - px(20));  // so does the time line
        EXPECT_GE(first[1], 0);
    }
}
