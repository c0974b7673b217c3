// The guidance window's tooltip over the stage box and "当前建议": where the crop stands.
#include "ui/guidance/guidance_window.hpp"
#include "ui/start/start_window.hpp"
#include "ui/tooltip.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using testing_support::UiTest;

namespace {

class GuidanceTooltip : public UiTest {
protected:
    void open_guidance() {
        clock.date = {2024, 6, 15};
        UiTest::open_guidance({.store = testing_support::kSmallStore, .herbicides = testing_support::kSmallHerbicides}, "玉米");
        ASSERT_TRUE(app->guidance_ui);
        dialogs.calls.clear();
    }
    ui::技术界面& g() { return *app->guidance_ui; }
    std::string state_of(const ui::Tooltip& tip) {
        if (call({"winfo", "exists", tip.window()}) == "0") return "none";
        return call({"wm", "state", tip.window()});
    }
    // Lets the pointer rest until the tooltip's timer has run (at most two seconds).
    void rest(const ui::Tooltip& tip) {
        for (int i = 0; i < 100 && tip.pending(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            update();
        }
        update();
    }
};

}  // namespace

TEST_F(GuidanceTooltip, EnterShowsWhereTheCropStandsAndLeaveHidesIt) {
    open_guidance();
    tk->set_var(g().花生播种日期V, "2024年4月1日");
    ui::Tooltip& tip = *g().stage_tooltip;
    EXPECT_EQ(state_of(tip), "none");
    call({"event", "generate", g().花生发育阶段, "<Enter>"});
    EXPECT_TRUE(tip.pending());
    rest(tip);
    ASSERT_EQ(state_of(tip), "normal");
    EXPECT_EQ(cget(tip.label(), "-text"), "播种后第75天 · 结荚期第10天 · 约21天后进入饱果成熟期");
    EXPECT_EQ(call({"wm", "overrideredirect", tip.window()}), "1");
    EXPECT_EQ(cget(tip.label(), "-font"), "微软雅黑 12");
    call({"event", "generate", g().花生发育阶段, "<Leave>"});
    update();
    EXPECT_EQ(state_of(tip), "withdrawn");

    // Leaving before the pause is over shows nothing; a button press hides a shown tooltip.
    call({"event", "generate", g().花生发育阶段, "<Enter>"});
    call({"event", "generate", g().花生发育阶段, "<Leave>"});
    EXPECT_FALSE(tip.pending());
    update();
    EXPECT_EQ(state_of(tip), "withdrawn");
    tip.show();
    update();
    EXPECT_EQ(state_of(tip), "normal");
    call({"event", "generate", g().花生发育阶段, "<ButtonPress>", "-button", 1});
    update();
    EXPECT_EQ(state_of(tip), "withdrawn");
}

// The text is taken when the tooltip shows, from the entry and the clock of that moment.
TEST_F(GuidanceTooltip, TheAdviceButtonTellsTheEntryOfTheMoment) {
    open_guidance();
    ui::Tooltip& tip = *g().advice_tooltip;
    const std::string button = g().buttons.at("当前建议");
    tk->set_var(g().花生播种日期V, "去年秋天");
    call({"event", "generate", button, "<Enter>"});
    rest(tip);
    ASSERT_EQ(state_of(tip), "normal");
    EXPECT_EQ(cget(tip.label(), "-text"), "无法识别播种日期“去年秋天”");
    call({"event", "generate", button, "<Leave>"});

    tk->set_var(g().花生播种日期V, "2024年6月20日");
    call({"event", "generate", button, "<Enter>"});
    rest(tip);
    EXPECT_EQ(cget(tip.label(), "-text"), "尚未播种，距播种还有5天");
    clock.date = {2024, 6, 21};
    tip.show();
    EXPECT_EQ(cget(tip.label(), "-text"), "播种后第1天 · 种子发芽岀苗期第1天 · 约7天后进入幼苗期");
    EXPECT_EQ(dialogs.calls.size(), 0u);  // hovering never opens a message
}
