#include "store/date.hpp"
#include "store/growth_stage.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using store::Date;
using store::发育阶段管理;

namespace {

// The first stage is written with 岀 (U+5C80), not 出 (U+51FA); the escapes keep the two apart.
const std::string kEmergence = "种子发芽\u5C80苗期";
const std::string kSeedling = "幼苗期";
const std::string kFlowering = "开花下针期";
const std::string kPodSetting = "结荚期";
const std::string kPodFilling = "饱果成熟期";
const std::string kHarvest = "收获期";

std::string show(const Date& d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

std::string show(const std::optional<Date>& d) { return d ? show(*d) : std::string("(none)"); }

struct StageCase {
    Date today;
    long long day_count;
    std::string stage;
};

// Runs every case against one sowing-date text and checks both the day count and the stage.
void check_stages(const std::string& sowing_text, const std::vector<StageCase>& cases) {
    std::optional<Date> sown = store::read_sowing_date(sowing_text);
    ASSERT_TRUE(sown.has_value()) << sowing_text;
    for (const StageCase& c : cases) {
        SCOPED_TRACE("sown " + sowing_text + ", today " + show(c.today));
        EXPECT_EQ(store::day_number(c.today) - store::day_number(*sown), c.day_count);
        EXPECT_EQ(发育阶段管理(sowing_text, c.today), std::optional<std::string>(c.stage));
    }
}

}  // namespace

// ---- Calendar -------------------------------------------------------------------------------

TEST(Date, ValidityFollowsTheGregorianCalendar) {
    struct Case {
        int y, m, d;
        bool valid;
    } cases[] = {
        {2024, 2, 29, true},  {2023, 2, 29, false}, {2000, 2, 29, true},  {1900, 2, 29, false},
        {2023, 2, 28, true},  {2024, 2, 30, false}, {2024, 4, 30, true},  {2024, 4, 31, false},
        {2024, 12, 31, true}, {2024, 1, 31, true},  {2024, 13, 1, false}, {2024, 0, 1, false},
        {2024, 1, 0, false},  {2024, -1, 5, false}, {0, 3, 8, false},     {1, 1, 1, true},
        {9999, 12, 31, true}, {10000, 1, 1, false}, {-5, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(store::is_valid_date(c.y, c.m, c.d), c.valid);
    }
}

TEST(Date, DayNumbersCountFromFirstOfJanuaryYearOne) {
    EXPECT_EQ(store::day_number({1, 1, 1}), 0);
    EXPECT_EQ(store::day_number({1, 1, 2}), 1);
    EXPECT_EQ(store::day_number({2, 1, 1}), 365);
    EXPECT_EQ(store::day_number({1970, 1, 1}), 719162);
    EXPECT_EQ(store::day_number({2024, 3, 8}), 738952);
    EXPECT_EQ(store::day_number({9999, 12, 31}), 3652058);
}

TEST(Date, DifferencesAcrossMonthYearAndLeapDays) {
    struct Case {
        Date from, to;
        long long days;
    } cases[] = {
        {{2024, 2, 28}, {2024, 3, 1}, 2},    {{2023, 2, 28}, {2023, 3, 1}, 1},
        {{2000, 2, 28}, {2000, 3, 1}, 2},    {{1900, 2, 28}, {1900, 3, 1}, 1},
        {{2023, 12, 31}, {2024, 1, 1}, 1},   {{2024, 1, 1}, {2025, 1, 1}, 366},
        {{2023, 1, 1}, {2024, 1, 1}, 365},   {{2023, 11, 1}, {2024, 3, 20}, 140},
        {{2024, 3, 1}, {2024, 1, 1}, -60},   {{24, 3, 8}, {2024, 3, 20}, 730497},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.from) + " -> " + show(c.to));
        EXPECT_EQ(store::day_number(c.to) - store::day_number(c.from), c.days);
    }
}

// ---- Reading the sowing-date text ------------------------------------------------------------

TEST(DigitRuns, SplitsOnNonDigitsAndCutsLongRunsIntoFours) {
    struct Case {
        std::string text;
        std::vector<int> runs;
    } cases[] = {
        {"", {}},
        {"播种日期", {}},
        {"2024年3月8日", {2024, 3, 8}},
        {"2024/3/8 10:30", {2024, 3, 8, 10, 30}},
        {"a1b22c333d4444", {1, 22, 333, 4444}},
        {"0008", {8}},
        {"12345", {1234, 5}},
        {"20240308", {2024, 308}},
        {"123456789", {1234, 5678, 9}},
        {"12345678", {1234, 5678}},
        // Digits of any script continue one run, mixed or not.
        {"２０２４年３月８日", {2024, 3, 8}},
        {"2０2４", {2024}},
        {"\u0662\u0660\u0662\u0664/\u0663/\u0668", {2024, 3, 8}},     // Arabic-Indic
        {"\u0968\u0966\u0968\u096A-\u0966\u0969-\u0966\u096E", {2024, 3, 8}},  // Devanagari
        // Numerals that are not decimal digits end a run.
        {"20\u00B24", {20, 4}},          // superscript two
        {"二〇二四年三月八日", {}},      // Chinese numerals
        {"\u216B 7", {7}},               // Roman numeral twelve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(store::digit_runs(c.text), c.runs);
    }
}

TEST(ReadSowingDate, TextFormsOfTheSameDay) {
    const std::string forms[] = {
        "2024年3月8日",
        "2024年03月08日",
        "2024-03-08",
        "2024/3/8 10:30",
        "２０２４年３月８日",
        "２０２４年０３月０８日",
        "\u0662\u0660\u0662\u0664/\u0663/\u0668",
        "\u0968\u0966\u0968\u096A-\u0966\u0969-\u0966\u096E",
        "播种于 2024 年 3 月 8 日上午 9 点",
    };
    for (const std::string& text : forms) {
        SCOPED_TRACE(text);
        EXPECT_EQ(show(store::read_sowing_date(text)), "2024-3-8");
        EXPECT_EQ(发育阶段管理(text, {2024, 3, 20}), std::optional<std::string>(kEmergence));
        EXPECT_EQ(发育阶段管理(text, {2024, 3, 24}), std::optional<std::string>(kSeedling));
    }
}

TEST(ReadSowingDate, YearIsTakenLiterallyAndLongRunsAreCut) {
    EXPECT_EQ(show(store::read_sowing_date("24年3月8日")), "24-3-8");
    EXPECT_EQ(show(store::read_sowing_date("0024年3月8日")), "24-3-8");
    EXPECT_EQ(show(store::read_sowing_date("1年1月1日")), "1-1-1");
    // 12345 gives the runs 1234 and 5: the year 1234, May, and the next run as the day.
    EXPECT_EQ(show(store::read_sowing_date("12345年6月7日")), "1234-5-6");
}

TEST(ReadSowingDate, UnreadableTextsGiveNoDate) {
    const std::string texts[] = {
        "",
        "播种日期",
        "二〇二四年三月八日",
        "2024年3月",
        "20240308",
        "2024年13月8日",
        "2024年0月8日",
        "2024年3月0日",
        "2024年3月32日",
        "2024年2月30日",
        "2023年2月29日",
        "0年3月8日",
        "0000-03-08",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(show(store::read_sowing_date(text)), "(none)");
        EXPECT_EQ(发育阶段管理(text, {2024, 3, 20}), std::nullopt);
    }
}

// ---- Stage tables ----------------------------------------------------------------------------

TEST(StageNames, ListAndFirstResultDifferOnlyInTheFirstStage) {
    EXPECT_EQ(store::developing_stage_names(),
              (std::vector<std::string>{"播种\u5C80苗期", kSeedling, kFlowering, kPodSetting, kPodFilling, kHarvest}));
    EXPECT_EQ(std::string(store::kFirstStageResult), kEmergence);
}

TEST(StageBounds, TableChoiceSwitchesOnThirtyFirstOfMay) {
    const std::vector<int> early = {15, 40, 65, 95, 125};
    const std::vector<int> late = {7, 27, 52, 82, 112};
    struct Case {
        Date sown;
        std::vector<int> bounds;
    } cases[] = {
        {{2024, 1, 1}, early},  {{2024, 3, 1}, early},   {{2024, 5, 30}, early}, {{2023, 5, 30}, early},
        {{2024, 5, 31}, late},  {{2024, 6, 1}, late},    {{2024, 7, 1}, late},   {{2023, 11, 1}, late},
        {{2024, 12, 31}, late}, {{24, 3, 8}, early},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.sown));
        store::StageBounds b = store::stage_bounds(c.sown);
        EXPECT_EQ(std::vector<int>(b.bound, b.bound + 5), c.bounds);
    }
}

TEST(GrowthStage, EarlySowingTableAroundEveryBound) {
    check_stages("2024年3月1日", {
                                     {{2024, 3, 1}, 0, kEmergence},
                                     {{2024, 3, 16}, 15, kEmergence},
                                     {{2024, 3, 17}, 16, kSeedling},
                                     {{2024, 4, 10}, 40, kSeedling},
                                     {{2024, 4, 11}, 41, kFlowering},
                                     {{2024, 5, 5}, 65, kFlowering},
                                     {{2024, 5, 6}, 66, kPodSetting},
                                     {{2024, 6, 4}, 95, kPodSetting},
                                     {{2024, 6, 5}, 96, kPodFilling},
                                     {{2024, 7, 4}, 125, kPodFilling},
                                     {{2024, 7, 5}, 126, kHarvest},
                                     {{2025, 7, 5}, 491, kHarvest},
                                 });
}

TEST(GrowthStage, LateSowingTableAroundEveryBound) {
    check_stages("2024-07-01", {
                                   {{2024, 7, 1}, 0, kEmergence},
                                   {{2024, 7, 8}, 7, kEmergence},
                                   {{2024, 7, 9}, 8, kSeedling},
                                   {{2024, 7, 28}, 27, kSeedling},
                                   {{2024, 7, 29}, 28, kFlowering},
                                   {{2024, 8, 22}, 52, kFlowering},
                                   {{2024, 8, 23}, 53, kPodSetting},
                                   {{2024, 9, 21}, 82, kPodSetting},
                                   {{2024, 9, 22}, 83, kPodFilling},
                                   {{2024, 10, 21}, 112, kPodFilling},
                                   {{2024, 10, 22}, 113, kHarvest},
                               });
}

TEST(GrowthStage, SowingOnThirtiethAndThirtyFirstOfMay) {
    // Same day count range, different tables: the 30 May sowing is still in its first stage
    // after 11 days, the 31 May sowing is past it after 10.
    check_stages("2024年5月30日", {{{2024, 6, 10}, 11, kEmergence}, {{2024, 6, 14}, 15, kEmergence},
                                   {{2024, 6, 15}, 16, kSeedling}});
    check_stages("2024年5月31日", {{{2024, 6, 7}, 7, kEmergence}, {{2024, 6, 8}, 8, kSeedling},
                                   {{2024, 6, 10}, 10, kSeedling}});
}

TEST(GrowthStage, FirstAndLastDayOfTheYear) {
    check_stages("2024年1月1日", {{{2024, 1, 16}, 15, kEmergence}, {{2024, 1, 17}, 16, kSeedling}});
    check_stages("2024年12月31日", {{{2025, 1, 7}, 7, kEmergence}, {{2025, 1, 8}, 8, kSeedling}});
}

TEST(GrowthStage, AutumnSowingUsesTheLateTable) {
    // 140 days: already harvest under the late table (bound 112), and under the early one too.
    check_stages("2023年11月1日", {{{2024, 3, 20}, 140, kHarvest}, {{2023, 11, 8}, 7, kEmergence},
                                   {{2023, 11, 9}, 8, kSeedling}});
}

TEST(GrowthStage, FutureSowingDateCountsAsFirstStage) {
    check_stages("2025年3月8日", {{{2025, 3, 1}, -7, kEmergence}, {{2025, 3, 7}, -1, kEmergence},
                                  {{2020, 1, 1}, -1893, kEmergence}});
}

TEST(GrowthStage, TwoDigitYearIsYearTwentyFour) {
    check_stages("24年3月8日", {{{2024, 3, 20}, 730497, kHarvest}});
}

TEST(GrowthStage, ExtraRunsAfterTheDayAreIgnored) {
    // The time of day must not shift the date: 10 and 30 are not month or day.
    check_stages("2024/3/8 10:30", {{{2024, 3, 23}, 15, kEmergence}, {{2024, 3, 24}, 16, kSeedling}});
}

TEST(Date, DayNumbersTurnBackIntoDates) {
    for (const Date& d : {Date{1, 1, 1}, Date{1969, 12, 31}, Date{1970, 1, 1}, Date{2000, 2, 29}, Date{2024, 2, 29},
                          Date{2024, 3, 1}, Date{2100, 3, 1}, Date{9999, 12, 31}}) {
        EXPECT_EQ(show(store::date_of_day_number(store::day_number(d))), show(d));
    }
    EXPECT_EQ(show(store::date_of_day_number(-1)), "(none)");
    EXPECT_EQ(show(store::date_of_day_number(store::day_number({9999, 12, 31}) + 1)), "(none)");
}

TEST(Date, AddingDaysCrossesMonthsYearsAndLeapDays) {
    const struct {
        Date from;
        long long days;
        const char* to;
    } cases[] = {
        {{2024, 2, 28}, 1, "2024-2-29"},   {{2024, 2, 28}, 2, "2024-3-1"},    {{2023, 2, 28}, 1, "2023-3-1"},
        {{1900, 2, 28}, 1, "1900-3-1"},    {{2000, 2, 28}, 1, "2000-2-29"},   {{2026, 12, 31}, 1, "2027-1-1"},
        {{2027, 1, 1}, -1, "2026-12-31"},  {{2024, 3, 1}, -1, "2024-2-29"},   {{2024, 1, 1}, 366, "2025-1-1"},
        {{2026, 10, 1}, 142, "2027-2-20"}, {{9999, 12, 31}, 1, "(none)"},    {{1, 1, 1}, -1, "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.from) + " + " + std::to_string(c.days));
        EXPECT_EQ(show(store::add_days(c.from, c.days)), c.to);
    }
}

namespace {

std::string show(const store::StageDays& s) {
    return show(s.first) + ".." + show(s.last) + " (" + std::to_string(s.days) + ")";
}

}  // namespace

TEST(StageDates, EachStageRunsFromTheDayAfterTheOneBeforeToItsBound) {
    const struct {
        const char* what;
        Date sown;
        std::vector<std::string> stages;
    } cases[] = {
        {"early table, leap year",
         {2024, 3, 1},
         {"2024-3-1..2024-3-16 (16)", "2024-3-17..2024-4-10 (25)", "2024-4-11..2024-5-5 (25)",
          "2024-5-6..2024-6-4 (30)", "2024-6-5..2024-7-4 (30)", "2024-7-5..2024-8-3 (30)"}},
        {"early table across 29 February",
         {2024, 2, 10},
         {"2024-2-10..2024-2-25 (16)", "2024-2-26..2024-3-21 (25)", "2024-3-22..2024-4-15 (25)",
          "2024-4-16..2024-5-15 (30)", "2024-5-16..2024-6-14 (30)", "2024-6-15..2024-7-14 (30)"}},
        {"early table, the same days of a year without 29 February",
         {2023, 2, 10},
         {"2023-2-10..2023-2-25 (16)", "2023-2-26..2023-3-22 (25)", "2023-3-23..2023-4-16 (25)",
          "2023-4-17..2023-5-16 (30)", "2023-5-17..2023-6-15 (30)", "2023-6-16..2023-7-15 (30)"}},
        {"late table",
         {2024, 7, 1},
         {"2024-7-1..2024-7-8 (8)", "2024-7-9..2024-7-28 (20)", "2024-7-29..2024-8-22 (25)",
          "2024-8-23..2024-9-21 (30)", "2024-9-22..2024-10-21 (30)", "2024-10-22..2024-11-20 (30)"}},
        {"late table into the next year",
         {2026, 10, 1},
         {"2026-10-1..2026-10-8 (8)", "2026-10-9..2026-10-28 (20)", "2026-10-29..2026-11-22 (25)",
          "2026-11-23..2026-12-22 (30)", "2026-12-23..2027-1-21 (30)", "2027-1-22..2027-2-20 (30)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const store::StageBounds bounds = store::stage_bounds(c.sown);
        const auto stages = store::stage_dates(c.sown, bounds);
        ASSERT_TRUE(stages);
        std::vector<std::string> shown;
        for (const auto& s : *stages) shown.push_back(show(s));
        EXPECT_EQ(shown, c.stages);
        // Each stage's days are the days the current advice names with that stage.
        for (int k = 0; k < 6; ++k) {
            const auto& s = (*stages)[k];
            for (const Date& d : {s.first, s.last}) {
                const long long count = store::day_number(d) - store::day_number(c.sown);
                EXPECT_EQ(store::stage_index_for_days(count, bounds), k) << show(d);
            }
        }
    }
}

TEST(StageDates, AStageWithoutDaysOfItsOwnAndTheEndOfTheCalendar) {
    // A table whose second stage ends where the first does: it has no day, and the third stage
    // starts the day after the first ends.
    const store::StageBounds bounds{{10, 10, 20, 30, 40}};
    const auto stages = store::stage_dates({2024, 12, 25}, bounds, 5);
    ASSERT_TRUE(stages);
    EXPECT_EQ(show((*stages)[0]), "2024-12-25..2025-1-4 (11)");
    EXPECT_EQ(show((*stages)[1]), "2025-1-5..2025-1-4 (0)");
    EXPECT_EQ(show((*stages)[2]), "2025-1-5..2025-1-14 (10)");
    EXPECT_EQ(show((*stages)[5]), "2025-2-4..2025-2-8 (5)");
    EXPECT_EQ(store::stage_index_for_days(10, bounds), 0);
    EXPECT_EQ(store::stage_index_for_days(11, bounds), 2);

    // A sowing date whose harvest would fall after the year 9999 gives no calendar.
    EXPECT_FALSE(store::stage_dates({9999, 12, 1}, store::stage_bounds({9999, 12, 1})));
    EXPECT_TRUE(store::stage_dates({9999, 5, 1}, store::stage_bounds({9999, 5, 1})));
}

TEST(StageDates, DaysBeforeSowingAndAfterTheTableKeepToTheEnds) {
    const store::StageBounds bounds = store::stage_bounds({2024, 3, 1});
    EXPECT_EQ(store::stage_index_for_days(-5, bounds), 0);
    EXPECT_EQ(store::stage_index_for_days(125, bounds), 4);
    EXPECT_EQ(store::stage_index_for_days(126, bounds), 5);
    EXPECT_EQ(store::stage_index_for_days(100000, bounds), 5);
}
