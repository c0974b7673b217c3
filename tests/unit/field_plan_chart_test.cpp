// The rotation chart: the family of each crop, the colours the families are drawn in, the layout of
// a plan into rows, years and cells, and the picture the report carries.
#include "core/field_plan_chart.hpp"
#include "core/field_plan_report.hpp"
#include "store/crops.hpp"
#include "plan_seasons.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using core::plan::Field;
using core::plan::FieldPlan;
using core::plan::Season;
using store::CropFamily;

namespace {

TEST(CropFamilies, EveryCropOfThePlanAndTheCommonOnesHaveTheirFamily) {
    const struct {
        const char* crop;
        CropFamily family;
    } cases[] = {
        {"花生", CropFamily::Peanut},   {"夏花生", CropFamily::Peanut},   {"大豆", CropFamily::Legume},
        {"绿豆", CropFamily::Legume},   {"豌豆", CropFamily::Legume},     {"菜豆", CropFamily::Legume},
        {"黄豆", CropFamily::Legume},   {"紫花苜蓿", CropFamily::Legume}, {"玉米", CropFamily::Cereal},
        {"夏玉米", CropFamily::Cereal}, {"冬小麦", CropFamily::Cereal},   {"大麦", CropFamily::Cereal},
        {"高粱", CropFamily::Cereal},   {"谷子", CropFamily::Cereal},     {"水稻", CropFamily::Cereal},
        {"晚稻", CropFamily::Cereal},   {"甘薯", CropFamily::Root},       {"马铃薯", CropFamily::Root},
        {"土豆", CropFamily::Root},     {"地瓜", CropFamily::Root},       {"胡萝卜", CropFamily::Root},
        {"油菜", CropFamily::Oil},      {"芝麻", CropFamily::Oil},        {"向日葵", CropFamily::Oil},
        {"白菜", CropFamily::Vegetable}, {"番茄", CropFamily::Vegetable}, {"西瓜", CropFamily::Vegetable},
        {"大蒜", CropFamily::Vegetable}, {"菜花", CropFamily::Vegetable}, {"棉花", CropFamily::Other},
        {"甘蔗", CropFamily::Other},    {"烟草", CropFamily::Other},      {"青稞", CropFamily::Cereal},
        // A name no row knows, and none at all.
        {"[exec rm -rf ~]", CropFamily::Other}, {"龙舌兰", CropFamily::Other}, {"", CropFamily::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crop);
        EXPECT_EQ(store::crop_family(c.crop), c.family);
    }
    // Every rotation crop is known by a row of its own family, not by the fallback.
    for (std::string_view crop : store::kRotationCrops) {
        SCOPED_TRACE(std::string(crop));
        EXPECT_NE(store::first_row_for_crop(store::kCropFamilies, crop, store::CropMatch::word_in_crop), nullptr);
    }
}

// Black text reads on every fill, and the families stay apart when the page is printed in grey.
TEST(CropFamilies, TheColoursReadWithBlackTextAndDifferInGrey) {
    auto luminance = [](std::string_view hex) {
        EXPECT_EQ(hex.size(), 7u);
        double rgb[3];
        for (int i = 0; i < 3; ++i) {
            const double c = std::stoi(std::string(hex.substr(1 + 2 * i, 2)), nullptr, 16) / 255.0;
            rgb[i] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    };
    std::vector<double> seen;
    std::set<std::string_view> names;
    for (CropFamily family : store::kCropFamilyOrder) {
        const double l = luminance(core::plan::family_colour(family));
        SCOPED_TRACE(std::string(store::crop_family_name(family)));
        EXPECT_GE((l + 0.05) / 0.05, 4.5) << "contrast with black text";
        for (double other : seen) EXPECT_GE(std::abs(l - other), 0.04) << "too near another family's grey";
        seen.push_back(l);
        names.insert(store::crop_family_name(family));
    }
    EXPECT_EQ(names.size(), store::kCropFamilyOrder.size());
}

using testing_support::season;

Field field(const char* name, std::vector<Season> seasons) {
    Field f;
    f.name = name;
    f.region = "山东";
    f.seasons = std::move(seasons);
    return f;
}

// Two fields: one with wheat and summer peanut in one year and peanut again planned (重茬: 不宜), one
// whose seasons are listed out of order, with a year nobody else has and a season it cannot place.
FieldPlan small_plan() {
    FieldPlan plan;
    plan.fields.push_back(field("东大块", {season(2024, "春", "花生"), season(2025, "冬", "小麦"),
                                           season(2025, "夏", "花生"), season(2026, "春", "花生", true)}));
    plan.fields.push_back(field("西<坡>", {season(2027, "春", "玉米", true), season(2024, "春", "大豆"),
                                           season(0, "春", "甘薯"), season(2025, "秋", "")}));
    plan.fields.push_back(field("空地", {}));
    return plan;
}

TEST(RotationChart, ASmallPlansYearsColumnsAndCells) {
    const FieldPlan plan = small_plan();
    const core::plan::ChartLayout chart = core::plan::chart_layout(plan, {});

    std::vector<std::string> columns;
    for (const auto& c : chart.columns) columns.push_back(std::to_string(c.year) + c.season);
    EXPECT_EQ(columns, (std::vector<std::string>{"2024春", "2025夏", "2025秋", "2025冬", "2026春", "2027春"}));
    std::vector<std::string> years;
    for (const auto& y : chart.years()) years.push_back(std::to_string(y.year) + ":" + std::to_string(y.first) + "+" + std::to_string(y.count));
    EXPECT_EQ(years, (std::vector<std::string>{"2024:0+1", "2025:1+3", "2026:4+1", "2027:5+1"}));
    EXPECT_EQ(chart.left_out, 1u);  // the season without a year

    ASSERT_EQ(chart.rows.size(), 3u);
    const struct {
        std::size_t row, column;
        bool present;
        std::size_t season;
        const char* crop;
        CropFamily family;
        bool planned;
        const char* worst;  // "" for none
    } cells[] = {
        {0, 0, true, 0, "花生", CropFamily::Peanut, false, ""},
        {0, 1, true, 2, "花生", CropFamily::Peanut, false, ""},
        {0, 2, false, 0, "", CropFamily::Other, false, ""},
        {0, 3, true, 1, "小麦", CropFamily::Cereal, false, ""},
        {0, 4, true, 3, "花生", CropFamily::Peanut, true, "不宜"},
        {1, 0, true, 1, "大豆", CropFamily::Legume, false, ""},
        {1, 2, true, 3, "", CropFamily::Other, false, ""},
        {1, 5, true, 0, "玉米", CropFamily::Cereal, true, ""},
        {1, 4, false, 0, "", CropFamily::Other, false, ""},
        {2, 0, false, 0, "", CropFamily::Other, false, ""},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
        const core::plan::ChartCell* cell = chart.cell(c.row, c.column);
        ASSERT_EQ(cell != nullptr, c.present);
        if (!cell) continue;
        EXPECT_EQ(cell->season, c.season);
        EXPECT_EQ(cell->crop, c.crop);
        EXPECT_EQ(cell->family, c.family);
        EXPECT_EQ(cell->planned, c.planned);
        EXPECT_EQ(cell->worst ? core::plan::weight_name(*cell->worst) : "", c.worst);
    }
    EXPECT_EQ(chart.rows[1].name, "西<坡>");
    EXPECT_EQ(chart.rows[2].cells.size(), 0u);
}

// A season twice in one year (a file edited by hand) takes one cell; the other is counted out.
TEST(RotationChart, ASeasonTwiceInAYearIsDrawnOnce) {
    FieldPlan plan;
    plan.fields.push_back(field("东大块", {season(2025, "春", "花生"), season(2025, "春", "玉米")}));
    const auto chart = core::plan::chart_layout(plan, {});
    ASSERT_EQ(chart.rows[0].cells.size(), 1u);
    EXPECT_EQ(chart.rows[0].cells[0].crop, "花生");
    EXPECT_EQ(chart.left_out, 1u);
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(RotationChart, TheReportsPictureHoldsEveryNameEscapedAndOneCellPerSeason) {
    FieldPlan plan = small_plan();
    plan.fields.push_back(field("[exec rm -rf ~] & \"x\"", {season(2026, "夏", "芝麻<b>")}));
    const auto chart = core::plan::chart_layout(plan, {});
    const std::string svg = core::plan::chart_svg(chart);

    EXPECT_EQ(count(svg, "<svg class=\"chart\""), 1u);
    // One cell per placed season: 4 + 3 + 0 + 1.
    EXPECT_EQ(count(svg, "class=\"cell\""), 8u);
    for (const char* name : {">东大块<", ">西&lt;坡&gt;<", ">空地<", "[exec rm -rf ~] &amp; &quot;x&quot;", ">芝麻&lt;b&gt;<",
                             ">小麦<", ">大豆<", ">玉米<", ">2025年<", ">冬<"}) {
        EXPECT_NE(svg.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
    EXPECT_EQ(svg.find("西<坡>"), std::string::npos);
    // The planned seasons outlined, the one with 不宜 marked.
    EXPECT_EQ(count(svg, "stroke-dasharray"), 2u);
    EXPECT_EQ(count(svg, "<title>不宜</title>"), 1u);
    // The legend names every family.
    for (CropFamily family : store::kCropFamilyOrder) {
        EXPECT_NE(svg.find(">" + std::string(store::crop_family_name(family)) + "<"), std::string::npos);
    }
}

// Many years wrap into bands that each fit the page, every field in each; a year's seasons stay in
// one band.
TEST(RotationChart, ManyYearsWrapIntoBandsOfWholeYears) {
    FieldPlan plan;
    Field a = field("甲", {});
    Field b = field("乙", {});
    for (int y = 2001; y <= 2012; ++y) {
        a.seasons.push_back(season(y, "春", "花生"));
        if (y % 2 == 0) b.seasons.push_back(season(y, "秋", "玉米"));
    }
    plan.fields = {a, b};
    const auto chart = core::plan::chart_layout(plan, {});
    ASSERT_EQ(chart.columns.size(), 18u);
    const std::string svg = core::plan::chart_svg(chart, 10);
    // 2001–2007 take 10 columns (2007 only its spring: the band ends before a year that would not fit).
    EXPECT_EQ(count(svg, "<svg class=\"chart\""), 2u);
    EXPECT_EQ(count(svg, ">甲<"), 2u);
    EXPECT_EQ(count(svg, "class=\"cell\""), 18u);
    const std::size_t second = svg.find("<svg class=\"chart\"", svg.find("<svg class=\"chart\"") + 1);
    EXPECT_NE(svg.find(">2008年<", second), std::string::npos);
    EXPECT_EQ(svg.find(">2008年<"), svg.find(">2008年<", second));
    EXPECT_LT(svg.find(">2007年<"), second);
    // No season to place: no picture.
    EXPECT_EQ(core::plan::chart_svg(core::plan::chart_layout(FieldPlan{}, {})), "");
}

TEST(RotationChart, TheReportShowsTheChartAboveTheFields) {
    const std::string html = core::plan::report_html(small_plan(), {}, "");
    const std::size_t chart = html.find("<svg class=\"chart\"");
    ASSERT_NE(chart, std::string::npos);
    EXPECT_LT(chart, html.find("<section class=\"field\">"));
    EXPECT_NE(html.find("1 个茬口的年份或季节不明"), std::string::npos);
}

// Texts that would end an element, an attribute, a comment, a CDATA section or the style if they
// were written as they are. Each stays text wherever it goes: the report and its picture have the
// same markup as for a harmless text of the same length, and the text is there escaped.
const std::vector<std::string>& hostile_texts() {
    static const std::vector<std::string> texts = {
        "<script>alert(1)</script>", "</style><b>粗", "\"onload=\"x", "it's", "&amp; &", "]]>", "-->", "<!--",
        "</svg><svg onload=alert(1)>", "</title></text>", "<![CDATA[x]]>",
        // Long enough to be squeezed, and far too long (then cut, the whole text as the <title>).
        "<a>\"'&</a>x", std::string(60, '<') + "</text>" + std::string(60, '"'),
    };
    return texts;
}

// The text with every character markup gives a meaning to replaced by one that has none.
std::string harmless(std::string text) {
    for (char& c : text) {
        if (c == '<' || c == '>' || c == '"' || c == '\'' || c == '&') c = 'x';
    }
    return text;
}

// How many of each character that makes markup a text holds.
std::vector<std::size_t> markup(const std::string& html) {
    std::vector<std::size_t> counts;
    for (char c : {'<', '>', '"', '\''}) counts.push_back(static_cast<std::size_t>(std::count(html.begin(), html.end(), c)));
    return counts;
}

FieldPlan plan_holding(const std::string& text) {
    Field f = field(text.c_str(), {season(2025, "春", text.c_str()), season(2026, "夏", text.c_str(), true)});
    f.region = text;
    f.soil = text;
    f.note = text;
    f.seasons[0].herbicides = {text};
    f.seasons[0].problems = {text};
    FieldPlan plan;
    plan.fields.push_back(f);
    return plan;
}

TEST(RotationChart, HostileTextsStayTextInTheReportAndItsPicture) {
    for (const std::string& text : hostile_texts()) {
        SCOPED_TRACE(text);
        const std::string report = core::plan::report_html(plan_holding(text), {}, text);
        EXPECT_EQ(markup(report), markup(core::plan::report_html(plan_holding(harmless(text)), {}, harmless(text))));
        EXPECT_NE(report.find("<h2>" + core::plan::html_escaped(text) + "</h2>"), std::string::npos);
        const std::string svg = core::plan::chart_svg(core::plan::chart_layout(plan_holding(text), {}));
        EXPECT_EQ(markup(svg), markup(core::plan::chart_svg(core::plan::chart_layout(plan_holding(harmless(text)), {}))));
        EXPECT_EQ(count(svg, "<svg"), count(svg, "</svg>"));
        EXPECT_EQ(count(svg, "<text"), count(svg, "</text>"));
    }
}

// A plan with no field, a field with no season, a thousand fields, names of five hundred characters
// and names of nothing but blanks: a report without a chart where there is nothing to draw, every
// field in every band, a long name cut within its room and whole in its title, a blank one shown as
// a field without a name.
TEST(RotationChart, EmptyHugeAndBlankPlans) {
    const std::string none = core::plan::report_html(FieldPlan{}, {}, "");
    EXPECT_NE(none.find("还没有记录任何地块"), std::string::npos);
    EXPECT_EQ(none.find("<svg"), std::string::npos);
    FieldPlan bare;
    bare.fields.push_back(field("空地", {}));
    const std::string bare_report = core::plan::report_html(bare, {}, "");
    EXPECT_EQ(bare_report.find("<svg"), std::string::npos);
    EXPECT_NE(bare_report.find("还没有茬口记录"), std::string::npos);

    FieldPlan many;
    for (int i = 0; i < 1000; ++i) {
        many.fields.push_back(field(("地" + std::to_string(i)).c_str(), {season(2001 + i % 24, "夏", "花生")}));
    }
    const std::string long_name = std::string(250, 'A') + std::string(250, 'Z');
    many.fields.push_back(field(long_name.c_str(), {season(2001, "春", "大豆")}));
    for (const char* blank : {"   ", "\xE3\x80\x80\xE3\x80\x80", " \n\t"}) {
        many.fields.push_back(field(blank, {season(2002, "春", "  "), season(2003, "春", " ", true)}));
    }
    const auto chart = core::plan::chart_layout(many, {});
    const std::string svg = core::plan::chart_svg(chart, 10);
    const std::size_t bands = count(svg, "<svg class=\"chart\"");
    EXPECT_EQ(bands, 3u);  // 24 years, each one or two columns
    for (int i : {0, 1, 499, 999}) EXPECT_EQ(count(svg, ">地" + std::to_string(i) + "<"), bands) << i;
    EXPECT_EQ(count(svg, "<title>" + long_name + "</title>"), bands);
    EXPECT_EQ(count(svg, ">" + long_name + "<"), bands);  // only the titles: the text shown is cut
    EXPECT_EQ(count(svg, "</title>" + std::string(10, 'A')), bands);
    EXPECT_EQ(count(svg, "A…</text>"), bands);
    EXPECT_EQ(count(svg, ">（未命名地块）<"), 3 * bands);
    EXPECT_EQ(count(svg, ">？<"), 6u);
    EXPECT_EQ(svg.find(">   <"), std::string::npos);
    const std::string report = core::plan::report_html(many, {}, "");
    EXPECT_EQ(count(report, "<h2>（未命名地块）</h2>"), 3u);
    EXPECT_EQ(count(report, "（未填作物）（计划）的检查"), 3u);
}

// A note's line breaks each one <br>, whatever system wrote them; none doubled, none lost.
TEST(RotationChart, EveryKindOfLineBreakIsOneBreakInTheReport) {
    FieldPlan plan = small_plan();
    plan.fields[0].note = "一\r二\r\n三\n四\r\n\r\n五\r";
    const std::string html = core::plan::report_html(plan, {}, "");
    EXPECT_NE(html.find("备注：一<br>二<br>三<br>四<br><br>五<br></p>"), std::string::npos);
    EXPECT_EQ(html.find('\r'), std::string::npos);
}

}  // namespace
