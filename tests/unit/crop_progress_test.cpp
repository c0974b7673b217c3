#include "store/growth_stage.hpp"
#include "ui/guidance/crop_progress.hpp"

#include <gtest/gtest.h>

#include <string>

using store::Date;
using ui::crop_progress_text;

namespace {

struct ProgressCase {
    const char* name;
    std::string sowing;
    Date today;
    std::string expected;
};

}  // namespace

// Sown 1 April (early sowing: stages end on days 15, 40, 65, 95 and 125) unless said otherwise.
TEST(CropProgress, DaysSinceSowingStageDayAndDaysToTheNextStage) {
    const std::string early = "2024年4月1日";
    const ProgressCase cases[] = {
        {"sowing day", early, {2024, 4, 1}, "今天播种 · 约16天后进入幼苗期"},
        {"day 1", early, {2024, 4, 2}, "播种后第1天 · 种子发芽\u5C80苗期第1天 · 约15天后进入幼苗期"},
        {"last day of the first stage", early, {2024, 4, 16}, "播种后第15天 · 种子发芽\u5C80苗期第15天 · 约1天后进入幼苗期"},
        {"first day of the next stage", early, {2024, 4, 17}, "播种后第16天 · 幼苗期第1天 · 约25天后进入开花下针期"},
        {"mid pod setting", early, {2024, 6, 15}, "播种后第75天 · 结荚期第10天 · 约21天后进入饱果成熟期"},
        {"first day of the last stage", early, {2024, 8, 5}, "播种后第126天 · 收获期第1天 · 宜及时收获"},
        {"end of harvest", early, {2024, 9, 3}, "播种后第155天 · 收获期第30天 · 宜及时收获"},
        {"after harvest", early, {2024, 9, 4}, "播种后第156天 · 已过收获期"},
        {"before sowing", early, {2024, 3, 29}, "尚未播种，距播种还有3天"},
        {"late sowing table", "2024-06-10", {2024, 6, 18}, "播种后第8天 · 幼苗期第1天 · 约20天后进入开花下针期"},
        {"not a date", "明年春天", {2024, 4, 2}, "无法识别播种日期“明年春天”"},
        {"no such day", "2024年2月30日", {2024, 4, 2}, "无法识别播种日期“2024年2月30日”"},
        {"empty entry: the default date of 当前建议", "", {2024, 4, 10},
         "未填写播种日期，按“2024年03月08日”推算：播种后第33天 · 幼苗期第18天 · 约8天后进入开花下针期"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(crop_progress_text(c.sowing, c.today), c.expected);
    }
}

// The stage named is always the one "当前建议" puts into the stage box, on every day of a season.
TEST(CropProgress, NamesTheStageTheStageBoxShows) {
    for (const std::string sowing : {"2024年4月1日", "2024年7月1日"}) {
        for (int offset = 1; offset <= 140; ++offset) {
            Date sown = *store::read_sowing_date(sowing);
            long long target = store::day_number(sown) + offset;
            Date today = sown;
            while (store::day_number(today) < target) {
                ++today.day;
                if (!store::is_valid_date(today.year, today.month, today.day)) {
                    today.day = 1;
                    ++today.month;
                }
            }
            std::string stage = *store::发育阶段管理(sowing, today);
            std::string text = crop_progress_text(sowing, today);
            SCOPED_TRACE(sowing + " +" + std::to_string(offset) + ": " + text);
            EXPECT_NE(text.find(" · " + stage + "第"), std::string::npos);
        }
    }
}
