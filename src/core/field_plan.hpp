// The rotation plan of the grower's fields, kept in "轮作记录.json" in the data folder: each field
// (地块) with its seasons (茬口), what each season carried, what was sprayed on it and what it showed.
//
// The file is the user's as much as the program's: people keep their own records in it. Keys the
// program does not know are kept as they were, fields and seasons keep the user's order, and a
// value the program does not change is written back in the form it was read in ("面积": "５" stays a
// text). No toolkit here.
#pragma once

#include "store/json_form.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::plan {

// The keys of the file.
namespace keys {
inline constexpr const char* kFields = "地块";
inline constexpr const char* kName = "名称";
inline constexpr const char* kArea = "面积";
inline constexpr const char* kRegion = "地区";
inline constexpr const char* kSoil = "土壤";
inline constexpr const char* kNote = "备注";
inline constexpr const char* kSeasons = "茬口";
inline constexpr const char* kYear = "年份";
inline constexpr const char* kSeason = "季节";
inline constexpr const char* kCrop = "作物";
inline constexpr const char* kHerbicides = "除草剂";
inline constexpr const char* kProblems = "病虫害";
inline constexpr const char* kPlanned = "计划";
}  // namespace keys

// The four seasons in their order in a year, and the soils a field can be given.
const std::vector<std::string>& season_names();
const std::vector<std::string>& soil_names();
// The problems offered to pick (any other may be typed).
const std::vector<std::string>& problem_names();
// The place of a season in the year (春 0 … 冬 3), or -1 for another text.
int season_index(std::string_view season);
// The month a season's crop is sown in, from which the months since a herbicide are counted:
// 春 4, 夏 6, 秋 9, 冬 11; 0 for another text.
int season_month(std::string_view season);

struct Season {
    int year = 0;        // 0: the file's value is not a year the program can use (it is kept as written)
    std::string season;  // 春 / 夏 / 秋 / 冬 (another text is kept, and told)
    std::string crop;
    std::vector<std::string> herbicides;
    std::vector<std::string> problems;
    bool planned = false;  // the season the checks are about
    // The object as it was read: the keys the program does not know, the user's order of keys and
    // the written form of every value the program has not changed. Empty for a new season.
    store::Json kept = store::Json::object();
};

struct Field {
    std::string name;
    std::optional<double> area;  // 亩; none when not given (or not a number the program can use)
    std::string region;          // a province
    std::string soil;            // 酸性 / 中性 / 石灰性 / 不清楚
    std::string note;
    std::vector<Season> seasons;  // in the user's order
    store::Json kept = store::Json::object();
};

struct FieldPlan {
    std::vector<Field> fields;  // in the user's order
    store::Json kept = store::Json::object();
    bool empty() const { return fields.empty(); }
};

// What reading a plan's value gave.
struct PlanRead {
    bool ok = false;
    FieldPlan plan;
    // !ok: why the value is not a plan, in Chinese (the file is then treated as damaged).
    std::string error;
    // ok: values the program cannot use, in Chinese, one each ("“东大块”的第 2 个茬口：年份“0”不对……").
    // They are kept as written; the checks pass over them.
    std::vector<std::string> problems;
};

// Reads a plan from its JSON value. A value that is not an object, a "地块" that is not a list, a
// field or a season that is not an object, or a "茬口" that is not a list is not a plan; anything
// else loads, values that cannot be used being told in `problems`.
PlanRead read_plan(const store::Json& value);
// Reads a plan from the file's text; an empty text is not a plan (the file is damaged).
PlanRead read_plan_text(std::string_view text);

// The plan as its JSON value: every kept object with the program's values put in place (a key
// already there keeps its place, a new one is added at the end), unknown keys untouched.
store::Json to_json(const FieldPlan& plan);
// The file's text, in the program's one JSON form.
std::string to_text(const FieldPlan& plan);

// What the user typed, checked. The window keeps the text whatever it is; these say why a value
// cannot be taken, naming it, in Chinese.
struct YearInput {
    std::optional<int> year;
    std::string error;
};
// A year of 1 to 9999 in decimal digits of any script the sowing date reads ("２０２５", "٢٠٢٥"),
// blanks around it and a final "年" allowed.
YearInput read_year(std::string_view text);

struct AreaInput {
    bool ok = false;
    std::optional<double> area;  // none for an empty text
    std::string error;
};
// An area in 亩: decimal digits of any script with at most one decimal point ("." or "．"), blanks
// around it and a final "亩" allowed; empty for none. A negative area is refused.
AreaInput read_area(std::string_view text);

// Why a season of `season` in `year` cannot be in `field`: the field has that season of that year
// already (another than the one at `except`, the season being edited). Nothing when it can.
std::optional<std::string> season_clash(const Field& field, int year, std::string_view season,
                                        std::optional<std::size_t> except = std::nullopt);
// Why a field cannot be named `name`: an empty name, or one another field has (other than the one
// at `except`). Nothing when it can.
std::optional<std::string> field_name_problem(const FieldPlan& plan, std::string_view name,
                                              std::optional<std::size_t> except = std::nullopt);

// The names typed in one box (herbicides, problems): separated by 、 ， , ; ； or blanks, each name
// trimmed, empty ones left out, each kept once in the order typed. The box shows them back with
// core::enumerated.
std::vector<std::string> split_names(std::string_view text);

// Whether a text holds nothing but blanks (spaces, tabs, line breaks, the ideographic space): a
// field's name or a crop that is only blanks (a file edited by hand) is shown as a missing one is,
// never as an empty place.
bool is_blank(std::string_view text);
// The text without the blanks around it.
std::string_view blanks_trimmed(std::string_view text);

// An area as the window and the report show it ("5", "2.5").
std::string area_text(double area);

}  // namespace core::plan
