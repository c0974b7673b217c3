#include "store/growth_stage.hpp"
#include "store/utf8.hpp"
#include "ui/guidance/guidance_logic.hpp"
#include "ui/guidance/season_calendar.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Every character 10 wide, "…" too.
int ten_a_character(std::string_view s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size();) {
        i += store::utf8::decode(s, i, store::utf8::Rules::Strict).length;
        ++n;
    }
    return 10 * n;
}

}  // namespace

TEST(FitToWidth, WholeCharactersAndAnEllipsisWithinTheRoom) {
    const struct {
        const char* text;
        int room;
        const char* shown;
    } cases[] = {
        {"水分、中耕培土", 70, "水分、中耕培土"},  // fits exactly
        {"水分、中耕培土", 69, "水分、中耕…"},
        {"水分、中耕培土", 20, "水…"},
        {"水分、中耕培土", 10, "…"},
        {"水分、中耕培土", 9, ""},
        {"abcd", 30, "ab…"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.room));
        EXPECT_EQ(ui::fit_to_width(c.text, c.room, ten_a_character), c.shown);
    }
}

TEST(SeasonCalendar, StagesHeadlinesAndTodayFromTheSowingEntry) {
    const std::map<std::string, std::string> advice{{"播种岀苗期", "管理要点：\n1. 播种条件：地温\n2. 播种深度3～5厘米"},
                                                    {"种子发芽岀苗期", "1. 不该读到：这是当前建议的名字"},
                                                    {"收获期", "适时收获。"}};
    auto text_of = [&](const std::string& name) {
        auto it = advice.find(name);
        return it == advice.end() ? std::string() : it->second;
    };
    const auto cal = ui::season_calendar("２０２６年３月８日", {2026, 5, 10}, store::developing_stage_names(), text_of);
    ASSERT_TRUE(cal);
    EXPECT_EQ(cal->sown, (store::Date{2026, 3, 8}));
    // The stage box's names, and the advice stored under them.
    EXPECT_EQ(cal->stages[0].name, "播种岀苗期");
    EXPECT_EQ(cal->stages[0].headlines, "播种条件、播种深度3～5厘米");
    EXPECT_EQ(cal->stages[1].headlines, "");
    EXPECT_EQ(cal->stages[5].headlines, "适时收获");
    EXPECT_EQ(ui::full_date(cal->stages[0].days.first), "2026年3月8日");
    EXPECT_EQ(ui::month_day(cal->stages[5].days.last), "8月10日");
    // 63 days after sowing: the early table's third stage (days 41 to 65).
    EXPECT_EQ(cal->today_count, 63);
    EXPECT_EQ(cal->today_stage, 2);

    for (const char* unreadable : {"", "三月八日", "2026年2月30日"}) {
        EXPECT_FALSE(ui::season_calendar(unreadable, {2026, 5, 10}, store::developing_stage_names(), text_of))
            << unreadable;
    }
}

// Dates at the edges of the calendar's years, and today far from the sowing: a season that fits is
// laid out with today before or after it; one that runs past the last year a date can have gives
// no chart, and the message says so rather than calling the date unreadable.
TEST(SeasonCalendar, DatesAtTheEdgesOfTheYears) {
    auto none = [](const std::string&) { return std::string(); };
    const struct {
        const char* entry;
        store::Date today;
        bool laid_out;
        long long today_count;
        int today_stage;
    } cases[] = {
        {"2024年2月29日", {2024, 3, 1}, true, 1, 0},
        {"2026年12月31日", {2026, 5, 10}, true, -235, 0},
        {"1年1月1日", {9999, 12, 31}, true, 3652058, 5},
        {"0001年1月1日", {1, 1, 1}, true, 0, 0},
        {"9999年8月1日", {1, 1, 1}, true, -3651906, 0},
        {"9999年12月31日", {9999, 12, 31}, false, 0, 0},
        {"2023年2月29日", {2026, 5, 10}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto cal = ui::season_calendar(c.entry, c.today, store::developing_stage_names(), none);
        ASSERT_EQ(cal.has_value(), c.laid_out);
        if (cal) {
            EXPECT_EQ(cal->today_count, c.today_count);
            EXPECT_EQ(cal->today_stage, c.today_stage);
            EXPECT_EQ(ui::full_date(cal->stages[0].days.first), ui::full_date(cal->sown));
        }
    }
    EXPECT_NE(ui::no_calendar_message("9999年12月31日").find("太晚"), std::string::npos);
    EXPECT_EQ(ui::no_calendar_message("9999年12月31日").find("无法识别"), std::string::npos);
    for (const char* unreadable : {"", "三月八日", "2023年2月29日", "\x01[exec x]"}) {
        EXPECT_EQ(ui::no_calendar_message(unreadable), ui::unreadable_date_message(unreadable)) << unreadable;
    }
}
