// The checks of a planned season and the ranked next crops, one table per rule kind, written as an
// agronomist would read them: what the field carried, what is planned, what the program says.
#include "core/field_plan_report.hpp"
#include "core/field_plan_rules.hpp"
#include "store/json_form.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using core::plan::Check;
using core::plan::Field;
using core::plan::Knowledge;
using core::plan::Season;

namespace {

// One season of a field's history: "2025 春 花生", with what was sprayed and seen.
struct Past {
    // Rows fill these members by position: year, season, crop, herbicides, problems. The two lists
    // default to empty so short rows can stop after the crop; a row with a problem but no
    // herbicide still writes {} in fourth place, or the problem would be read as a herbicide.
    int year;
    const char* season;
    const char* crop;
    std::vector<std::string> herbicides = {};
    std::vector<std::string> problems = {};
};

// Seasons go in exactly as the row lists them, without sorting, so a test can hand the rules a
// history entered out of order. The planned flag is not set here; tests that need a planned season
// set it on the result afterwards.
Field field_of(const char* region, const std::vector<Past>& history) {
    Field f;
    f.name = "试验地";
    f.region = region;
    for (const Past& p : history) {
        Season s;
        s.year = p.year;
        s.season = p.season;
        s.crop = p.crop;
        s.herbicides = p.herbicides;
        s.problems = p.problems;
        f.seasons.push_back(s);
    }
    return f;
}

// The store's sowing text, a line per group of regions as the shipped store has them.
const char* const kSowingText =
    "一、播种\n1. 播期：各产区的大致播期如下：\n"
    "（1）北方春花生（黄淮海、华北、东北）：一般4月下旬至5月中旬。\n"
    "（3）麦后夏直播花生：小麦收获后抢时早播，一般在6月上中旬。\n"
    "（4）长江流域：春花生一般3月下旬至4月中旬。\n"
    "（5）华南（广东、广西、福建、海南等）一年两季：春花生一般2月下旬至3月中旬；秋花生一般7月下旬至8月上旬。\n";

// The expectations below depend on these few rows. A herbicide and crop pair without a row gets no
// carry-over check, so adding a row here can change the result of cases that expect nothing. The
// JSON part carries just the sowing text.
Knowledge knowledge() {
    store::Json store = {{"花生", {{"栽培技术", {{"播种施肥", kSowingText}}}}}};
    // Rows as the carry-over table gives them (months from the application to sowing).
    std::vector<core::plan::IntervalRow> rows = {
        {"咪唑乙烟酸", "油菜", 36, "TC"},
        {"咪唑乙烟酸", "甜菜", 48, "TC"},
        {"二氯吡啶酸", "花生", 12, "ELB"},
    };
    return core::plan::knowledge_from(store, rows);
}

// The checks as "weight kind" lines, in their order.
std::vector<std::string> told(const std::vector<Check>& checks) {
    // The result keeps the order of the checks, so comparing it with an expected list also tests
    // which check comes first. Sentences are left out here; their wording is tested separately.
    std::vector<std::string> out;
    for (const Check& c : checks) out.push_back(core::plan::weight_name(c.weight) + " " + c.kind);
    return out;
}

// The planned crop borrows the type of a history row, but run reads just its year, season and
// crop. Herbicides or problems written there would have no effect.
struct Case {
    const char* what;
    const char* region;
    std::vector<Past> history;
    Past planned;
    std::vector<std::string> expected;  // "weight kind", in order; empty: nothing to say
};

// The planned crop is passed to check_crop beside the field and is not added to its seasons, so
// the history holds nothing but what was grown before. A mismatch is reported with the case's
// description, and the remaining cases still run.
void run(const std::vector<Case>& cases) {
    const Knowledge k = knowledge();
    for (const Case& c : cases) {
        const Field f = field_of(c.region, c.history);
        const auto checks = core::plan::check_crop(f, c.planned.year, c.planned.season, c.planned.crop, k);
        EXPECT_EQ(told(checks), c.expected) << c.what;
        for (const Check& check : checks) {
            // This fails as soon as one of the three texts is empty, so a check of the right
            // weight and kind still fails if it cannot explain itself or name its source.
            EXPECT_FALSE(check.sentence.empty() || check.reason.empty() || check.source.empty()) << c.what;
        }
    }
}

const std::vector<std::string> kNothing;

}  // namespace

TEST(FieldPlanRules, ASoundPlanGetsNoWarning) {
    // The first row marks the near edge of a sound rotation: peanut in 2023 and again in 2026 is
    // three years apart, with maize in between. The herbicides in these rows have no carry-over
    // row in the fixture, so they add no check.
    run({
        {"花生—玉米—玉米—花生，三年一轮", "山东",
         {{2023, "春", "花生", {"乙草胺"}}, {2024, "春", "玉米", {"烟嘧磺隆"}}, {2025, "春", "玉米"}},
         {2026, "春", "花生"}, kNothing},
        {"春花生后种冬小麦", "河南", {{2025, "春", "花生", {"乙草胺"}}}, {2025, "冬", "小麦"}, kNothing},
        {"华南：早稻后种秋花生", "广东", {{2025, "春", "水稻"}}, {2025, "秋", "花生"}, kNothing},
        {"没有任何记录的地块", "山东", {}, {2026, "春", "花生"}, kNothing},
    });
}

TEST(FieldPlanRules, PeanutAfterPeanut) {
    // The gap in years decides the weight: 2025 to 2026 is a repeat to avoid, 2024 to 2026 draws a
    // caution, and 2023 to 2026 draws nothing. Two peanut seasons within one year also count as a
    // repeat. In the last row the newest season is listed first, so a rule that took the last list
    // entry as the previous crop would see the 2023 maize and miss the repeat.
    run({
        {"去年种过花生", "山东", {{2025, "春", "花生"}}, {2026, "春", "花生"}, {"不宜 重茬"}},
        {"同一年春花生后种秋花生", "广东", {{2026, "春", "花生"}}, {2026, "秋", "花生"}, {"不宜 重茬"}},
        {"前年种过花生（迎茬）", "山东", {{2024, "春", "花生"}, {2025, "春", "玉米"}}, {2026, "春", "花生"}, {"注意 迎茬"}},
        {"三年前种过花生", "山东", {{2023, "春", "花生"}, {2025, "春", "玉米"}}, {2026, "春", "花生"}, kNothing},
        {"花生后种玉米", "山东", {{2025, "春", "花生"}}, {2026, "春", "玉米"}, kNothing},
        {"录入顺序与年份顺序不同", "山东", {{2025, "春", "花生"}, {2023, "春", "玉米"}}, {2026, "春", "花生"}, {"不宜 重茬"}},
    });
}

TEST(FieldPlanRules, TheRepeatCheckGivesTheStoresContinuousCroppingMeasures) {
    const Knowledge k = knowledge();
    const auto checks = core::plan::check_crop(field_of("山东", {{2025, "春", "花生"}}), 2026, "春", "花生", k);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_NE(checks[0].sentence.find("2025年春季这块地种过花生，2026年春季再种花生是重茬"), std::string::npos);
    EXPECT_NE(checks[0].sentence.find(k.continuous_cropping_measures), std::string::npos);
    // The line above would also pass with an empty measures text, because an empty string is found
    // in every string. Looking for a known phrase makes sure there is something to give.
    EXPECT_NE(k.continuous_cropping_measures.find("确实只能连作的"), std::string::npos);
}

TEST(FieldPlanRules, LegumeAfterLegume) {
    // Just the crop directly before counts: soybean in 2024 is harmless once maize was grown in
    // 2025. Peanut after peanut would satisfy this rule too, but the repeat check stands alone so
    // the user is not told the same thing twice.
    run({
        {"大豆后种花生", "山东", {{2025, "春", "大豆"}}, {2026, "春", "花生"}, {"注意 豆科连作"}},
        {"花生后种大豆", "山东", {{2025, "春", "花生"}}, {2026, "春", "大豆"}, {"注意 豆科连作"}},
        {"绿豆后种夏花生", "河南", {{2026, "春", "绿豆"}}, {2026, "夏", "花生"}, {"注意 豆科连作"}},
        {"大豆和花生之间隔了一季玉米", "山东", {{2024, "春", "大豆"}, {2025, "春", "玉米"}}, {2026, "春", "花生"}, kNothing},
        {"花生后种花生只说重茬", "山东", {{2025, "春", "花生"}}, {2026, "春", "花生"}, {"不宜 重茬"}},
    });
}

TEST(FieldPlanRules, BacterialWiltHistory) {
    // The wilt was seen three years before the planned season with two maize crops since, and it
    // still counts. That distance also keeps the peanut repeat rules silent, so the expected lists
    // show the wilt check alone.
    const std::vector<Past> wilt = {{2023, "春", "花生", {}, {"青枯病"}}, {2024, "春", "玉米"}, {2025, "春", "玉米"}};
    run({
        {"青枯病地种花生", "广东", wilt, {2026, "春", "花生"}, {"不宜 青枯病"}},
        {"青枯病地种番茄（易感作物）", "广东", wilt, {2026, "春", "番茄"}, {"不宜 青枯病"}},
        {"青枯病地种水稻", "广东", wilt, {2026, "春", "水稻"}, {"提示 青枯病"}},
        {"青枯病地种甘薯", "广东", wilt, {2026, "春", "甘薯"}, {"提示 青枯病"}},
        {"青枯病地种玉米", "广东", wilt, {2026, "春", "玉米"}, kNothing},
        {"病名写得更长也认得", "广东", {{2025, "春", "玉米", {}, {"青枯病较重"}}}, {2026, "春", "花生"}, {"不宜 青枯病"}},
    });
}

TEST(FieldPlanRules, RootKnotNematodeHistory) {
    // As with wilt, the peanut lies three years back, so no repeat check mixes in. The last row
    // keeps the rule honest about crops it has no evidence for: it says nothing instead of giving
    // a neutral note.
    const std::vector<Past> nematode = {{2023, "春", "花生", {}, {"根结线虫"}}, {2024, "春", "玉米"}, {2025, "春", "甘薯"}};
    run({
        {"线虫地再种花生", "山东", nematode, {2026, "春", "花生"}, {"不宜 根结线虫"}},
        {"线虫地种棉花：棉花不繁殖花生根结线虫", "山东", nematode, {2026, "春", "棉花"}, {"提示 根结线虫"}},
        {"线虫地种玉米", "山东", nematode, {2026, "春", "玉米"}, {"提示 根结线虫"}},
        {"线虫地种小麦：小麦不减少线虫", "山东", nematode, {2025, "冬", "小麦"}, {"提示 根结线虫"}},
        {"线虫地种油菜：没有依据，不说", "山东", nematode, {2026, "春", "油菜"}, kNothing},
    });
    // Wheat's note is no point in its favour; maize's and cotton's are.
    const Knowledge k = knowledge();
    const Field f = field_of("山东", nematode);
    // Wheat, maize and cotton all get a note of the same weight and kind, so the tables above
    // cannot tell them apart; the favourable flag does. Using at(0) makes a missing check throw
    // and fail the test instead of reading past the end.
    EXPECT_FALSE(core::plan::check_crop(f, 2025, "冬", "小麦", k).at(0).favourable);
    EXPECT_TRUE(core::plan::check_crop(f, 2026, "春", "玉米", k).at(0).favourable);
    EXPECT_TRUE(core::plan::check_crop(f, 2026, "春", "棉花", k).at(0).favourable);
}

TEST(FieldPlanRules, SouthernBlightHistory) {
    // The window is three years inclusive: blight in 2023 still rules out peanut in 2026, while
    // blight in 2022 no longer does. Cotton gets its note from the same history, and maize gets
    // none.
    run({
        {"三年内发生过白绢病，再种花生", "山东", {{2023, "春", "花生", {}, {"白绢病"}}, {2024, "春", "玉米"}, {2025, "春", "玉米"}},
         {2026, "春", "花生"}, {"不宜 白绢病"}},
        {"四年前发生过白绢病", "山东", {{2022, "春", "花生", {}, {"白绢病"}}, {2024, "春", "玉米"}, {2025, "春", "玉米"}},
         {2026, "春", "花生"}, kNothing},
        {"白绢病地种玉米", "山东", {{2025, "春", "花生", {}, {"白绢病"}}}, {2026, "春", "玉米"}, kNothing},
        {"白绢病地种棉花", "山东", {{2025, "春", "花生", {}, {"白绢病"}}}, {2026, "春", "棉花"}, {"提示 白绢病"}},
    });
}

TEST(FieldPlanRules, HerbicideCarryOverCountsMonthsFromTheSeasons) {
    // Spring to autumn of one year counts as 5 months, and each further year adds 12. Rape needs
    // 36 months after 咪唑乙烟酸, so autumn 2025 is far too early, while autumn 2028 gives 5 + 36 = 41
    // and passes. The 二氯吡啶酸 row must also match when the herbicide is recorded as part of a
    // mixture.
    run({
        {"咪唑乙烟酸后当年秋种油菜：要36个月", "湖北", {{2025, "春", "花生", {"咪唑乙烟酸"}}}, {2025, "秋", "油菜"},
         {"不宜 除草剂残留"}},
        {"三年半后种油菜：够了", "湖北", {{2025, "春", "花生", {"咪唑乙烟酸"}}, {2026, "春", "玉米"}}, {2028, "秋", "油菜"},
         kNothing},
        {"咪唑乙烟酸后种小麦：表中没有这一行，不说", "河南", {{2025, "春", "花生", {"咪唑乙烟酸"}}}, {2025, "冬", "小麦"},
         kNothing},
        {"油菜田的二氯吡啶酸混剂后种春花生", "湖北", {{2025, "冬", "油菜", {"二氯吡啶酸·草除灵"}}}, {2026, "春", "花生"},
         {"不宜 除草剂残留"}},
        {"一个除草剂只说一次，按最近一次用药算", "湖北",
         {{2024, "春", "花生", {"咪唑乙烟酸"}}, {2025, "春", "花生", {"咪唑乙烟酸"}}}, {2026, "秋", "甜菜"},
         {"不宜 除草剂残留"}},
    });
    const Knowledge k = knowledge();
    auto checks = core::plan::check_crop(field_of("湖北", {{2025, "春", "花生", {"咪唑乙烟酸"}}}), 2025, "秋", "油菜", k);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_NE(checks[0].sentence.find("油菜要在用药36个月后才能种，到2025年秋季只有5个月"), std::string::npos)
        << checks[0].sentence;
    // The source comes from the last column of the carry-over row that matched.
    EXPECT_EQ(checks[0].source, "TC");
    checks = core::plan::check_crop(field_of("湖北", {{2024, "春", "花生", {"咪唑乙烟酸"}}, {2025, "春", "花生", {"咪唑乙烟酸"}}}),
                                    2026, "秋", "甜菜", k);
    ASSERT_FALSE(checks.empty());
    // The later use decides: spring 2025 to autumn 2026 is 5 + 12 = 17 months. Counting from the
    // 2024 use would give 29, which is also short of the 48 needed, so the table case above cannot
    // show which use was taken.
    EXPECT_NE(checks.back().sentence.find("只有17个月"), std::string::npos) << checks.back().sentence;
}

TEST(FieldPlanRules, RegionAndSeason) {
    // Summer peanut in 黑龙江 is refused after wheat but not after potato, so this rule looks at the
    // previous crop as well as the region. An empty or unplaced region switches the regional rules
    // off instead of counting as unsuitable.
    run({
        {"山东种秋花生", "山东", {{2026, "春", "玉米"}}, {2026, "秋", "花生"}, {"不宜 地区与季节"}},
        {"广西种秋花生", "广西", {{2026, "春", "水稻"}}, {2026, "秋", "花生"}, kNothing},
        {"黑龙江麦后种夏花生", "黑龙江", {{2025, "冬", "小麦"}}, {2026, "夏", "花生"}, {"不宜 地区与季节"}},
        {"河南麦后种夏花生", "河南", {{2025, "冬", "小麦"}}, {2026, "夏", "花生"}, kNothing},
        {"黑龙江夏花生，前茬不是小麦", "黑龙江", {{2026, "春", "马铃薯"}}, {2026, "夏", "花生"}, kNothing},
        {"没有填地区", "", {{2026, "春", "玉米"}}, {2026, "秋", "花生"}, kNothing},
        // A region written as people write it is its province; one the table cannot place is checked
        // by no rule of regions (湛江 is in 广东, where autumn peanut is grown).
        {"广东省种秋花生", "广东省", {{2026, "春", "水稻"}}, {2026, "秋", "花生"}, kNothing},
        {"广西壮族自治区种秋花生", "广西壮族自治区", {{2026, "春", "水稻"}}, {2026, "秋", "花生"}, kNothing},
        {"粘贴带换行的广东", "广东\n", {{2026, "春", "水稻"}}, {2026, "秋", "花生"}, kNothing},
        {"湛江种秋花生", "湛江", {{2026, "春", "水稻"}}, {2026, "秋", "花生"}, kNothing},
        {"山东省临沂市种秋花生", "山东省临沂市", {{2026, "春", "玉米"}}, {2026, "秋", "花生"}, {"不宜 地区与季节"}},
        {"黑龙江省麦后种夏花生", "　黑龙江省 ", {{2025, "冬", "小麦"}}, {2026, "夏", "花生"}, {"不宜 地区与季节"}},
    });
    // Blanks and line breaks around the text are dropped, and a longer address counts by the
    // province it starts with, as 河南省郑州市 gives 河南.
    for (const auto& [typed, province] : std::vector<std::pair<const char*, const char*>>{
             {"广东", "广东"}, {"广东省", "广东"}, {" 内蒙古自治区\r\n", "内蒙古"}, {"河南省郑州市", "河南"}}) {
        EXPECT_EQ(core::plan::province_of(typed), std::optional<std::string>(province)) << typed;
    }
    // No match must be nullopt, which is how the rules can tell an unknown place from a province
    // where a crop is not grown.
    for (const char* typed : {"", "   ", "湛江", "胶东", "东广"}) {
        EXPECT_EQ(core::plan::province_of(typed), std::nullopt) << typed;
    }
    const Knowledge k = knowledge();
    // The field has no seasons at all, which shows that the region rule needs no history. The
    // sowing line quoted is the northern one although it does not name 山东, so the province is
    // matched to its group of regions.
    auto checks = core::plan::check_crop(field_of("山东", {}), 2026, "秋", "花生", k);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_NE(checks[0].sentence.find("山东不种秋花生"), std::string::npos) << checks[0].sentence;
    EXPECT_NE(checks[0].sentence.find("当地的播期：（1）北方春花生"), std::string::npos) << checks[0].sentence;
    // Both region and season select the line, and the whole line is returned without its line
    // break.
    EXPECT_EQ(core::plan::sowing_window(k, "河南", "夏"), "（3）麦后夏直播花生：小麦收获后抢时早播，一般在6月上中旬。");
    EXPECT_EQ(core::plan::sowing_window(k, "云南", "春"), "") << "no line of the store for it";
    EXPECT_EQ(core::plan::sowing_window(k, "河南省", "夏"), core::plan::sowing_window(k, "河南", "夏"));
}

TEST(FieldPlanRules, ThePlannedSeasonsChecksComeFromItsPlaceInTheField) {
    Field f = field_of("山东", {{2025, "春", "花生"}, {2026, "春", "花生"}});
    f.seasons[1].planned = true;
    // The season at index 1 is judged against the one before it. A year of 0 then silences its
    // checks, since no gap in years or months can be worked out from it.
    EXPECT_EQ(told(core::plan::check_season(f, 1, knowledge())), std::vector<std::string>{"不宜 重茬"});
    f.seasons[1].year = 0;  // a year the file held but the program cannot use
    EXPECT_TRUE(core::plan::check_season(f, 1, knowledge()).empty());
}

TEST(FieldPlanRanking, CropsWithoutAvoidComeFirstEachWithItsReasons) {
    // A South-China field that showed bacterial wilt under peanut last spring.
    Field f = field_of("广东", {{2025, "春", "花生", {}, {"青枯病"}}});
    // With spring 2025 as the latest season, the slot being ranked is summer 2025, so peanut would
    // be a second crop in the same year and gets the repeat check on top of the wilt.
    const auto ranked = core::plan::rank_next_crops(f, knowledge());
    std::vector<std::string> order;
    for (const auto& r : ranked) order.push_back(r.crop);
    // Rice is in its favour; the crops with nothing against them follow in the usual order; soybean
    // (wilt, legume after legume) and peanut (repeat, wilt) last.
    EXPECT_EQ(order, (std::vector<std::string>{"水稻", "甘薯", "甘蔗", "玉米", "小麦", "油菜", "大豆", "花生"}));
    EXPECT_EQ(told(ranked.back().checks), (std::vector<std::string>{"不宜 重茬", "不宜 青枯病"}));
    EXPECT_EQ(told(ranked[6].checks), (std::vector<std::string>{"不宜 青枯病", "注意 豆科连作"}));
    EXPECT_TRUE(ranked[3].checks.empty());
}

TEST(FieldPlanRanking, TheNextSlotIsThePlannedSeasonOrTheOneAfterTheLatest) {
    struct SlotCase {
        std::vector<Past> history;
        int planned;  // index of the planned season, -1: none
        int year;
        const char* season;
    } cases[] = {
        {{{2025, "春", "花生"}}, -1, 2025, "夏"},
        {{{2025, "冬", "小麦"}, {2024, "春", "花生"}}, -1, 2026, "春"},
        {{{2025, "春", "花生"}, {2026, "秋", "玉米"}}, 1, 2026, "秋"},
        {{}, -1, 0, "春"},
    };
    // The latest season is found by year and season, not by its place in the list: winter 2025
    // wins over the spring 2024 entry after it, and the slot after winter is spring of the next
    // year. A planned season is itself the slot. Without any season the year stays 0.
    for (const auto& c : cases) {
        Field f = field_of("山东", c.history);
        if (c.planned >= 0) f.seasons[static_cast<std::size_t>(c.planned)].planned = true;
        const core::plan::Slot slot = core::plan::next_slot(f);
        EXPECT_EQ(slot.year, c.year);
        EXPECT_EQ(slot.season, c.season);
    }
}

TEST(FieldPlanRules, EveryRuleNamesASourceOfTheLedger) {
    std::ifstream in(std::string(TESMIR_RESOURCES) + "/../content/sources.md", std::ios::binary);
    ASSERT_TRUE(in) << "the ledger content/sources.md";
    std::stringstream ledger;
    ledger << in.rdbuf();
    const std::string text = ledger.str();
    ASSERT_NE(text.find("## 轮作计划的规则"), std::string::npos);
    // A rule may cite a source the ledger lists for other texts too: one key for one source.
    for (const std::string& key : core::plan::rule_source_keys()) {
        const auto entry = text.find("\n- [" + key + "] ");
        ASSERT_NE(entry, std::string::npos) << key;
        // The quote must start on the line straight after the entry. The search for a line break
        // begins at entry + 1 to skip the one that opens the match; if this entry had no quote,
        // the first search would run on to a later entry's quote and the positions would differ.
        EXPECT_EQ(text.find("\n  - 原文：“", entry), text.find('\n', entry + 1)) << key << " has no quote under it";
    }
}

TEST(FieldPlanRules, TheShippedStoreGivesTheSowingWindows) {
    std::ifstream in(std::string(TESMIR_RESOURCES) + "/data_bank_dict.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const store::ParseResult store = store::parse_json(bytes.str());
    ASSERT_TRUE(store.ok);
    // The carry-over rows are left empty because the sowing windows come from the store's text
    // alone. The regions tried below cover the northern, Yangtze and southern groups, so a change
    // of wording in the shipped text that breaks one of them shows up here.
    const Knowledge k = core::plan::knowledge_from(store.value, {});
    for (const char* region : {"山东", "湖北", "广东"}) {
        EXPECT_FALSE(core::plan::sowing_window(k, region, "春").empty()) << region;
    }
    EXPECT_FALSE(core::plan::sowing_window(k, "河南", "夏").empty());
}

TEST(FieldPlanReport, OnePageWithEveryFieldItsChecksAndRankedCrops) {
    core::plan::FieldPlan plan;
    Field east = field_of("山东", {{2025, "春", "花生", {"乙草胺"}, {"白绢病"}}, {2026, "春", "花生"}});
    east.name = "东<大>块 & \"老\"";
    east.area = 5;
    east.note = "第一行\n<script>alert(1)</script>";
    // The flag makes spring 2026 the slot that the report ranks crops for. Without it the slot
    // would be the season after, and the heading expected below would name summer.
    east.seasons[1].planned = true;
    plan.fields.push_back(east);
    // A field without seasons must still get its own section, with a line saying that nothing is
    // recorded yet.
    Field west = field_of("广东", {});
    west.name = "西大块";
    plan.fields.push_back(west);
    const std::string html = core::plan::report_html(plan, knowledge(), "2026年3月8日");

    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // page begins with the doctype.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<html lang=\"zh-CN\">"), std::string::npos);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    // Self-contained: no outside file of any kind.
    for (const char* outside : {"src=", "href=", "url(", "@import", "<script"}) {
        // The note of the first field contains a script tag, so the last of these strings also
        // fails if that text reaches the page unescaped.
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }
    // Every text escaped, line breaks kept.
    EXPECT_NE(html.find("东&lt;大&gt;块 &amp; &quot;老&quot;"), std::string::npos);
    // The order matters: text is escaped first and line breaks become tags afterwards, otherwise
    // the break tag itself would be escaped and shown as text.
    EXPECT_NE(html.find("第一行<br>&lt;script&gt;"), std::string::npos);
    EXPECT_NE(html.find("西大块"), std::string::npos);
    EXPECT_NE(html.find("还没有茬口记录"), std::string::npos);
    // The planned season's checks, with weight, reason and source.
    EXPECT_NE(html.find("2026年春季 花生（计划）的检查"), std::string::npos);
    EXPECT_NE(html.find("是重茬（连作）"), std::string::npos);
    EXPECT_NE(html.find("出处：[HSLZ]"), std::string::npos);
    EXPECT_NE(html.find("发生过白绢病"), std::string::npos);
    // The ranked crops of each field, the next slot named.
    EXPECT_NE(html.find("推荐下一茬（2026年春季）"), std::string::npos);
    EXPECT_NE(html.find("<li><b>水稻</b>"), std::string::npos);
    EXPECT_NE(html.find("5 亩"), std::string::npos);
    EXPECT_EQ(html.find("\n<script"), std::string::npos);
}
