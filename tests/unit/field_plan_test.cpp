// The rotation plan's file form and the values a user types: what is read, what is refused and what
// a save writes back.
#include "core/field_plan.hpp"
#include "core/messages.hpp"
#include "store/json_form.hpp"

#include <gtest/gtest.h>

#include <string>

using core::plan::FieldPlan;
using core::plan::read_area;
using core::plan::read_plan_text;
using core::plan::read_year;
using core::plan::to_text;

namespace {

// The form the README shows users who keep their own records.
const char* const kExample =
    R"({"地块": [{"名称": "东大块", "面积": 5, "地区": "山东", "土壤": "中性", "备注": "",
       "茬口": [{"年份": 2025, "季节": "春", "作物": "花生", "除草剂": ["乙草胺"], "病虫害": ["白绢病"]},
                {"年份": 2026, "季节": "春", "作物": "玉米", "除草剂": [], "病虫害": [], "计划": true}]}]})";

// The program's written form of a JSON text (one line, its own spacing and escapes).
std::string written(const char* json) { return store::to_json_text(store::parse_json(json).value); }

FieldPlan read(const char* json) {
    core::plan::PlanRead r = read_plan_text(json);
    EXPECT_TRUE(r.ok) << r.error;
    return r.plan;
}

}  // namespace

TEST(FieldPlanFile, TheReadmeExampleReadsAsItSays) {
    const FieldPlan plan = read(kExample);
    ASSERT_EQ(plan.fields.size(), 1u);
    const auto& field = plan.fields[0];
    EXPECT_EQ(field.name, "东大块");
    EXPECT_EQ(field.area, 5.0);
    EXPECT_EQ(field.region, "山东");
    EXPECT_EQ(field.soil, "中性");
    ASSERT_EQ(field.seasons.size(), 2u);
    EXPECT_EQ(field.seasons[0].year, 2025);
    EXPECT_EQ(field.seasons[0].herbicides, std::vector<std::string>{"乙草胺"});
    EXPECT_EQ(field.seasons[0].problems, std::vector<std::string>{"白绢病"});
    EXPECT_FALSE(field.seasons[0].planned);
    EXPECT_EQ(field.seasons[1].crop, "玉米");
    EXPECT_TRUE(field.seasons[1].planned);
    // Unchanged, it is written back exactly as it was read.
    EXPECT_EQ(to_text(plan), written(kExample));
}

TEST(FieldPlanFile, AHandEditedFileKeepsItsKeysOrderAndFormsThroughAnEdit) {
    // Keys in the user's own order, keys the program does not know at every level, a year and an
    // area written in full-width digits, a single herbicide written as a text, no "备注" at all.
    const char* const hand =
        R"({"版本": "我的记录", "地块": [
             {"茬口": [{"作物": "小麦", "季节": "冬", "年份": "２０２４", "除草剂": "唑啉草酯", "病虫害": [], "地块编号": 7}],
              "名称": "河滩地", "面积": "３.５", "地区": "河南", "土壤": "石灰性", "承包人": "老李"},
             {"名称": "岗地", "茬口": []}],
           "导出": {"来自": "手工"}})";
    FieldPlan plan = read(hand);
    ASSERT_EQ(plan.fields.size(), 2u);
    EXPECT_EQ(plan.fields[0].seasons[0].year, 2024);
    EXPECT_EQ(plan.fields[0].area, 3.5);
    EXPECT_EQ(plan.fields[0].seasons[0].herbicides, std::vector<std::string>{"唑啉草酯"});
    EXPECT_EQ(to_text(plan), written(hand));

    // The user changes one crop and adds a season: only those are new in the file.
    plan.fields[0].seasons[0].crop = "冬小麦";
    core::plan::Season planned;
    planned.year = 2025;
    planned.season = "夏";
    planned.crop = "花生";
    planned.planned = true;
    plan.fields[0].seasons.push_back(planned);
    const std::string expected = written(
        R"({"版本": "我的记录", "地块": [
             {"茬口": [{"作物": "冬小麦", "季节": "冬", "年份": "２０２４", "除草剂": "唑啉草酯", "病虫害": [], "地块编号": 7},
                      {"年份": 2025, "季节": "夏", "作物": "花生", "除草剂": [], "病虫害": [], "计划": true}],
              "名称": "河滩地", "面积": "３.５", "地区": "河南", "土壤": "石灰性", "承包人": "老李"},
             {"名称": "岗地", "茬口": []}],
           "导出": {"来自": "手工"}})");
    EXPECT_EQ(to_text(plan), expected);

    // A changed value takes the program's form in its own place; one taken away goes.
    plan.fields[0].area = 4;
    plan.fields[1].area.reset();
    std::string text = to_text(plan);
    EXPECT_NE(text.find(R"("\u540d\u79f0": "\u6cb3\u6ee9\u5730", "\u9762\u79ef": 4, )"), std::string::npos) << text;
    plan.fields[0].area.reset();
    text = to_text(plan);
    EXPECT_EQ(text.find("\\u9762\\u79ef"), std::string::npos) << "the area was taken away: " << text;
}

TEST(FieldPlanFile, AMissingListIsAnEmptyPlanAndANewPlanHasTheReadmeForm) {
    EXPECT_TRUE(read("{}").empty());
    FieldPlan plan;
    core::plan::Field field;
    field.name = "东大块";
    field.area = 5;
    field.region = "山东";
    field.soil = "中性";
    core::plan::Season s;
    s.year = 2025;
    s.season = "春";
    s.crop = "花生";
    s.herbicides = {"乙草胺"};
    s.problems = {"白绢病"};
    field.seasons.push_back(s);
    plan.fields.push_back(field);
    EXPECT_EQ(to_text(plan), written(R"({"地块": [{"名称": "东大块", "面积": 5, "地区": "山东", "土壤": "中性", "备注": "",
        "茬口": [{"年份": 2025, "季节": "春", "作物": "花生", "除草剂": ["乙草胺"], "病虫害": ["白绢病"]}]}]})"));
}

// A file whose shape is not a plan's is damaged: nothing of it is taken, so nothing is written over it.
TEST(FieldPlanFile, AFileOfAnotherShapeIsNotAPlan) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "文件是空的"},
        {R"({"地块": [)", "不是有效的 JSON"},
        {"[]", "应为一个对象"},
        {R"({"地块": {"名称": "东大块"}})", "“地块”应为地块的列表"},
        {R"({"地块": [{"名称": "东大块"}, "西大块"]})", "第 2 个地块不是一个对象"},
        {R"({"地块": [{"名称": "东大块", "茬口": {"年份": 2025}}]})", "地块“东大块”的“茬口”应为茬口的列表"},
        {R"({"地块": [{"名称": "东大块", "茬口": [2025]}]})", "地块“东大块”的第 1 个茬口不是一个对象"},
    };
    for (const Case& c : cases) {
        core::plan::PlanRead r = read_plan_text(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << " → " << r.error;
    }
}

// Values the program cannot use load as written, are told naming them, and are written back unchanged.
TEST(FieldPlanFile, ValuesThatCannotBeUsedAreToldAndKept) {
    struct Case {
        const char* field;  // the members of one field
        const char* says;
    } cases[] = {
        {R"("名称": "东大块", "茬口": [{"年份": 0, "季节": "春", "作物": "花生"}])", "第 1 个茬口的年份“0”"},
        {R"("名称": "东大块", "茬口": [{"年份": "去年", "季节": "春", "作物": "花生"}])", "年份“去年”"},
        {R"("名称": "东大块", "茬口": [{"季节": "春", "作物": "花生"}])", "第 1 个茬口没有年份"},
        {R"("名称": "东大块", "茬口": [{"年份": 2025, "季节": "春季", "作物": "花生"}])", "季节“春季”不是春、夏、秋、冬之一"},
        {R"("名称": "东大块", "面积": -3)", "地块“东大块”的面积“-3”"},
        {R"("名称": "东大块", "土壤": "沙土")", "土壤“沙土”"},
        {R"("名称": "东大块", "茬口": [{"年份": 2025, "季节": "春", "作物": "花生"}, {"年份": 2025, "季节": "春", "作物": "玉米"}])",
         "第 2 个茬口：地块“东大块”已有2025年春季的茬口"},
        {R"("面积": 5)", "第 1 个地块没有名称"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"地块": [{)") + c.field + "}]}";
        core::plan::PlanRead r = read_plan_text(text);
        ASSERT_TRUE(r.ok) << text << " → " << r.error;
        ASSERT_EQ(r.problems.size(), 1u) << text;
        EXPECT_NE(r.problems[0].find(c.says), std::string::npos) << text << " → " << r.problems[0];
        EXPECT_EQ(to_text(r.plan), written(text.c_str()));
    }
    core::plan::PlanRead twice = read_plan_text(R"({"地块": [{"名称": "甲"}, {"名称": "甲"}]})");
    ASSERT_EQ(twice.problems.size(), 1u);
    EXPECT_NE(twice.problems[0].find("有两个地块都叫“甲”"), std::string::npos);
}

// A value of another kind than the program's (a number for a text, a number for a list) is written
// back as it was, whether or not the user edits something else of the field or season.
TEST(FieldPlanFile, ValuesOfAnotherKindAreWrittenBackAsTheyWere) {
    const char* const fields[] = {
        R"("名称": 5, "茬口": [])",
        R"("名称": "东大块", "地区": 37, "土壤": 1, "备注": {"写于": "2024"}, "茬口": [])",
        R"("名称": "东大块", "茬口": [{"年份": 2025, "季节": 1, "作物": 7, "除草剂": 3, "病虫害": true}])",
        R"("名称": "东大块", "茬口": [{"年份": 1e30, "季节": "春", "作物": "花生", "计划": "是"}])",
        R"("名称": "东大块", "茬口": [{"年份": -2025, "季节": "春", "作物": "花生", "除草剂": [1, "乙草胺"]}])",
    };
    for (const char* field : fields) {
        const std::string text = std::string(R"({"地块": [{)") + field + "}]}";
        core::plan::PlanRead r = read_plan_text(text);
        ASSERT_TRUE(r.ok) << text << " → " << r.error;
        EXPECT_EQ(to_text(r.plan), written(text.c_str()));
        // An edit elsewhere in the same field leaves them as they were.
        core::plan::Field& f = r.plan.fields[0];
        f.area = 3;
        if (!f.seasons.empty()) f.seasons[0].planned = !f.seasons[0].planned;
        const store::Json saved = store::parse_json(to_text(r.plan)).value["地块"][0];
        const store::Json before = store::parse_json(text).value["地块"][0];
        for (const char* key : {"名称", "地区", "土壤", "备注"}) {
            if (before.contains(key)) {
                EXPECT_EQ(saved[key], before[key]) << text << " " << key;
            }
        }
        if (!f.seasons.empty()) {
            for (const char* key : {"年份", "季节", "作物", "除草剂", "病虫害"}) {
                const store::Json& was = before["茬口"][0];
                if (was.contains(key)) {
                    EXPECT_EQ(saved["茬口"][0][key], was[key]) << text << " " << key;
                }
            }
        }
    }
}

TEST(FieldPlanInput, YearsInAnyDigitScriptTheSowingDateReads) {
    struct Case {
        const char* typed;
        int year;           // 0: refused
        const char* says;   // the refusal names the value
    } cases[] = {
        {"2025", 2025, ""},
        {"２０２５", 2025, ""},
        {"٢٠٢٥", 2025, ""},
        {" 2025年 ", 2025, ""},
        {"\u30002026\u3000", 2026, ""},
        {"0", 0, "年份“0”不对"},
        {"10000", 0, "年份“10000”不对"},
        {"二〇二五", 0, "年份“二〇二五”不是一个整数"},
        {"-2025", 0, "年份“-2025”不是一个整数"},
        {"2025.5", 0, "年份“2025.5”不是一个整数"},
        {"", 0, "没有填写年份"},
    };
    for (const Case& c : cases) {
        const core::plan::YearInput in = read_year(c.typed);
        EXPECT_EQ(in.year.value_or(0), c.year) << c.typed;
        if (c.year == 0) {
            EXPECT_NE(in.error.find(c.says), std::string::npos) << c.typed << " → " << in.error;
        }
    }
}

TEST(FieldPlanInput, AreasInAnyDigitScriptAndNeverNegative) {
    struct Case {
        const char* typed;
        bool ok;
        double area;  // -1: none
        const char* says;
    } cases[] = {
        {"5", true, 5, ""},
        {"2.5", true, 2.5, ""},
        {"２．５亩", true, 2.5, ""},
        {"٣", true, 3, ""},
        {"0", true, 0, ""},
        {"", true, -1, ""},
        {"  ", true, -1, ""},
        {"-3", false, 0, "面积“-3”不对：面积不能是负数"},
        {"－2.5", false, 0, "面积“－2.5”不对"},
        {"1.2.3", false, 0, "面积“1.2.3”不是一个数"},
        {"五亩", false, 0, "面积“五亩”不是一个数"},
        {"5.", false, 0, "不是一个数"},
    };
    for (const Case& c : cases) {
        const core::plan::AreaInput in = read_area(c.typed);
        EXPECT_EQ(in.ok, c.ok) << c.typed;
        if (c.ok) {
            EXPECT_EQ(in.area.value_or(-1), c.area) << c.typed;
        } else {
            EXPECT_NE(in.error.find(c.says), std::string::npos) << c.typed << " → " << in.error;
        }
    }
}

TEST(FieldPlanInput, ASeasonTwiceInOneYearAndFieldAndAFieldNameTwiceAreRefused) {
    FieldPlan plan = read(kExample);
    const auto& field = plan.fields[0];
    auto clash = core::plan::season_clash(field, 2025, "春");
    ASSERT_TRUE(clash);
    EXPECT_NE(clash->find("已有2025年春季的茬口（花生）"), std::string::npos) << *clash;
    EXPECT_FALSE(core::plan::season_clash(field, 2025, "春", 0)) << "the season being edited is not a clash";
    EXPECT_FALSE(core::plan::season_clash(field, 2025, "秋"));

    auto name = core::plan::field_name_problem(plan, "东大块");
    ASSERT_TRUE(name);
    EXPECT_NE(name->find("“东大块”"), std::string::npos);
    EXPECT_FALSE(core::plan::field_name_problem(plan, "东大块", 0)) << "renaming to its own name";
    EXPECT_TRUE(core::plan::field_name_problem(plan, " "));
    EXPECT_FALSE(core::plan::field_name_problem(plan, "西大块"));
}

TEST(FieldPlanInput, NamesTypedInOneBoxSplitOnEitherScriptsSeparators) {
    struct Case {
        const char* typed;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"乙草胺、精异丙甲草胺", {"乙草胺", "精异丙甲草胺"}},
        {"乙草胺，咪唑乙烟酸,氟磺胺草醚；  二甲戊灵", {"乙草胺", "咪唑乙烟酸", "氟磺胺草醚", "二甲戊灵"}},
        {"　白绢病 ，　青枯病　", {"白绢病", "青枯病"}},  // blanks of either script around a name
        {"72% 乙草胺", {"72% 乙草胺"}},                  // a blank inside a name is the name's
        {"、、乙草胺、、乙草胺、", {"乙草胺"}},            // empty names and a repeat left out
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::plan::split_names(c.typed), c.names) << c.typed;
    }
    // What the box shows reads back as the same names.
    const std::vector<std::string> names{"乙草胺", "咪唑乙烟酸"};
    EXPECT_EQ(core::enumerated(names), "乙草胺、咪唑乙烟酸");
    EXPECT_EQ(core::plan::split_names(core::enumerated(names)), names);
}

