#include "core/field_plan.hpp"

#include "core/messages.hpp"
#include "store/growth_stage.hpp"
#include "store/planting.hpp"
#include "store/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace core::plan {

using store::Json;

const std::vector<std::string>& season_names() {
    static const std::vector<std::string> names = {"春", "夏", "秋", "冬"};
    return names;
}

const std::vector<std::string>& soil_names() {
    static const std::vector<std::string> names = {"酸性", "中性", "石灰性", "不清楚"};
    return names;
}

const std::vector<std::string>& problem_names() {
    static const std::vector<std::string> names = {"白绢病", "青枯病", "根结线虫", "叶斑病", "蛴螬"};
    return names;
}

int season_index(std::string_view season) {
    const auto& names = season_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == season) return static_cast<int>(i);
    }
    return -1;
}

int season_month(std::string_view season) {
    static constexpr int kMonths[] = {4, 6, 9, 11};
    const int i = season_index(season);
    return i < 0 ? 0 : kMonths[i];
}

std::string area_text(double area) {
    if (area == std::floor(area) && std::fabs(area) < 1e15) return std::to_string(static_cast<long long>(area));
    std::string text = store::format_double(area);
    return text;
}

namespace {

// The text without blanks around it and without a final `unit` ("年", "亩") after the digits.
std::string_view trimmed(std::string_view text, std::string_view unit) {
    std::string_view t = blanks_trimmed(text);
    if (!unit.empty() && t.size() >= unit.size() && t.substr(t.size() - unit.size()) == unit) {
        t = blanks_trimmed(t.substr(0, t.size() - unit.size()));
    }
    return t;
}

// "“text”", the typed text cut to a length a message can show.
std::string named(std::string_view text) { return "“" + shortened(std::string(text), 30) + "”"; }

}  // namespace

YearInput read_year(std::string_view text) {
    YearInput out;
    const std::string_view t = trimmed(text, "年");
    std::optional<long long> number = store::read_whole_number(t);
    if (t.empty()) {
        out.error = "没有填写年份。";
    } else if (!number) {
        out.error = "年份" + named(text) + "不是一个整数：请填写四位数的年份，如 2025。";
    } else if (*number < 1 || *number > 9999) {
        out.error = "年份" + named(text) + "不对：年份应在 1 到 9999 之间，如 2025。";
    } else {
        out.year = static_cast<int>(*number);
    }
    return out;
}

AreaInput read_area(std::string_view text) {
    AreaInput out;
    const std::string_view t = trimmed(text, "亩");
    if (t.empty()) {
        out.ok = true;
        return out;
    }
    bool negative = false;
    std::string ascii;  // the number in ASCII digits, for the conversion
    int digits = 0;
    bool point = false;
    bool bad = false;
    for (std::size_t i = 0; i < t.size() && !bad;) {
        const store::utf8::Decoded c = store::utf8::decode(t, i, store::utf8::Rules::Strict);
        i += c.length;
        if (!c.valid) {
            bad = true;
            break;
        }
        const char32_t cp = c.code_point;
        // A minus sign (ASCII, full-width or the mathematical one) before the first digit.
        if ((cp == '-' || cp == 0xFF0D || cp == 0x2212) && ascii.empty() && !negative) {
            negative = true;
            continue;
        }
        if ((cp == '.' || cp == 0xFF0E) && !point && digits > 0) {
            point = true;
            ascii += '.';
            continue;
        }
        const int digit = store::decimal_digit_value(cp);
        if (digit < 0 || digits == 15) {
            bad = true;
            break;
        }
        ascii += static_cast<char>('0' + digit);
        ++digits;
    }
    if (bad || digits == 0 || ascii.back() == '.') {
        out.error = "面积" + named(text) + "不是一个数：请填写亩数，如 5 或 2.5。";
        return out;
    }
    if (negative) {
        out.error = "面积" + named(text) + "不对：面积不能是负数。";
        return out;
    }
    out.ok = true;
    out.area = std::stod(ascii);
    return out;
}

std::vector<std::string> split_names(std::string_view text) {
    // Separators of more than one byte are matched whole, so a name's own UTF-8 bytes are never cut.
    static const std::string_view kSeparators[] = {"、", "，", "；", ",", ";", "\n"};
    std::vector<std::string> names;
    std::string current;
    auto finish = [&] {
        current = std::string(trimmed(current, ""));
        if (!current.empty() && std::find(names.begin(), names.end(), current) == names.end()) names.push_back(current);
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        bool separated = false;
        for (std::string_view sep : kSeparators) {
            if (text.substr(i, sep.size()) == sep) {
                finish();
                i += sep.size();
                separated = true;
                break;
            }
        }
        if (!separated) current += text[i++];
    }
    finish();
    return names;
}

std::optional<std::string> season_clash(const Field& field, int year, std::string_view season,
                                        std::optional<std::size_t> except) {
    for (std::size_t i = 0; i < field.seasons.size(); ++i) {
        if (except && *except == i) continue;
        const Season& s = field.seasons[i];
        if (s.year == year && s.season == season) {
            return "地块“" + field.name + "”已有" + std::to_string(year) + "年" + std::string(season) +
                   "季的茬口（" + (s.crop.empty() ? std::string("未填作物") : s.crop) +
                   "）：同一块地同一年的同一季只能记一个茬口。请改年份或季节，或修改已有的那个茬口。";
        }
    }
    return std::nullopt;
}

std::string_view blanks_trimmed(std::string_view text) {
    constexpr std::string_view kIdeographic = "\xE3\x80\x80";
    auto ascii = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (;;) {
        if (!text.empty() && ascii(text.front())) text.remove_prefix(1);
        else if (text.starts_with(kIdeographic)) text.remove_prefix(kIdeographic.size());
        else break;
    }
    for (;;) {
        if (!text.empty() && ascii(text.back())) text.remove_suffix(1);
        else if (text.ends_with(kIdeographic)) text.remove_suffix(kIdeographic.size());
        else break;
    }
    return text;
}

bool is_blank(std::string_view text) { return blanks_trimmed(text).empty(); }

std::optional<std::string> field_name_problem(const FieldPlan& plan, std::string_view name,
                                              std::optional<std::size_t> except) {
    if (is_blank(name)) return "没有填写地块名称。";
    for (std::size_t i = 0; i < plan.fields.size(); ++i) {
        if (except && *except == i) continue;
        if (plan.fields[i].name == name) {
            return "已有名为" + named(name) + "的地块：请给这块地另起一个名称。";
        }
    }
    return std::nullopt;
}

namespace {

// Each value as the program reads it from the file; to_json compares with these so that a value
// the program did not change keeps its written form.

std::string text_of(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

int year_of(const Json& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) {
        const long long y = value.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(
                                                             value.get<std::uint64_t>(), 100000))
                                                       : value.get<long long>();
        return y >= 1 && y <= 9999 ? static_cast<int>(y) : 0;
    }
    if (value.is_number_float()) {
        const double y = value.get<double>();
        return y >= 1 && y <= 9999 && y == std::floor(y) ? static_cast<int>(y) : 0;
    }
    if (value.is_string()) return read_year(value.get<std::string>()).year.value_or(0);
    return 0;
}

std::optional<double> area_of(const Json& value) {
    if (value.is_number()) {
        const double a = value.get<double>();
        if (std::isfinite(a) && a >= 0) return a;
        return std::nullopt;
    }
    if (value.is_string()) return read_area(value.get<std::string>()).area;
    return std::nullopt;
}

std::vector<std::string> list_of(const Json& value) {
    std::vector<std::string> out;
    if (value.is_string()) {
        if (!value.get<std::string>().empty()) out.push_back(value.get<std::string>());
    } else if (value.is_array()) {
        for (const auto& item : value) {
            if (item.is_string()) out.push_back(item.get<std::string>());
        }
    }
    return out;
}

bool planned_of(const Json& value) { return value.is_boolean() && value.get<bool>(); }

// A short description of a value the program cannot use, for a problem's message.
std::string written(const Json& value) {
    return named(value.is_string() ? value.get<std::string>() : store::to_json_text(value));
}

}  // namespace

PlanRead read_plan(const Json& value) {
    PlanRead out;
    if (!value.is_object()) {
        out.error = "内容的结构不对（应为一个对象，其中“地块”是地块的列表）";
        return out;
    }
    out.plan.kept = value;
    auto fields = value.find(keys::kFields);
    if (fields != value.end() && !fields->is_array()) {
        out.error = "内容的结构不对：“地块”应为地块的列表";
        return out;
    }
    if (fields == value.end()) {
        out.ok = true;
        return out;
    }
    std::size_t field_number = 0;
    std::unordered_set<std::string> names;  // a set, so that a county's 100 000 fields load at once
    for (const Json& f : *fields) {
        ++field_number;
        if (!f.is_object()) {
            out.error = "内容的结构不对：第 " + std::to_string(field_number) + " 个地块不是一个对象";
            return out;
        }
        Field field;
        field.kept = f;
        field.name = text_of(f, keys::kName);
        field.region = text_of(f, keys::kRegion);
        field.soil = text_of(f, keys::kSoil);
        field.note = text_of(f, keys::kNote);
        const std::string where =
            field.name.empty() ? "第 " + std::to_string(field_number) + " 个地块" : "地块“" + field.name + "”";
        if (field.name.empty()) out.problems.push_back(where + "没有名称。");
        if (!field.name.empty() && !names.insert(field.name).second) {
            out.problems.push_back("有两个地块都叫“" + field.name + "”。");
        }
        if (auto a = f.find(keys::kArea); a != f.end() && !a->is_null()) {
            field.area = area_of(*a);
            if (!field.area) out.problems.push_back(where + "的面积" + written(*a) + "不是一个不小于 0 的数。");
        }
        if (!field.soil.empty()) {
            const auto& soils = soil_names();
            if (std::find(soils.begin(), soils.end(), field.soil) == soils.end()) {
                out.problems.push_back(where + "的土壤“" + field.soil + "”不是酸性、中性、石灰性或不清楚。");
            }
        }
        auto seasons = f.find(keys::kSeasons);
        if (seasons != f.end() && !seasons->is_array()) {
            out.error = "内容的结构不对：" + where + "的“茬口”应为茬口的列表";
            return out;
        }
        if (seasons != f.end()) {
            std::size_t season_number = 0;
            for (const Json& s : *seasons) {
                ++season_number;
                const std::string at = where + "的第 " + std::to_string(season_number) + " 个茬口";
                if (!s.is_object()) {
                    out.error = "内容的结构不对：" + at + "不是一个对象";
                    return out;
                }
                Season season;
                season.kept = s;
                season.season = text_of(s, keys::kSeason);
                season.crop = text_of(s, keys::kCrop);
                if (auto h = s.find(keys::kHerbicides); h != s.end()) season.herbicides = list_of(*h);
                if (auto p = s.find(keys::kProblems); p != s.end()) season.problems = list_of(*p);
                if (auto p = s.find(keys::kPlanned); p != s.end()) season.planned = planned_of(*p);
                auto y = s.find(keys::kYear);
                season.year = y == s.end() ? 0 : year_of(*y);
                if (season.year == 0) {
                    out.problems.push_back(at + (y == s.end() ? std::string("没有年份") : "的年份" + written(*y) + "不是 1 到 9999 之间的整数") +
                                           "，检查时不算这个茬口。");
                }
                if (season_index(season.season) < 0) {
                    out.problems.push_back(at + "的季节" + named(season.season) + "不是春、夏、秋、冬之一，检查时不算这个茬口。");
                } else if (season.year != 0) {
                    if (auto clash = season_clash(field, season.year, season.season)) {
                        out.problems.push_back(at + "：" + where + "已有" + std::to_string(season.year) + "年" +
                                               season.season + "季的茬口，同一季记了两次。");
                    }
                }
                field.seasons.push_back(std::move(season));
            }
        }
        out.plan.fields.push_back(std::move(field));
    }
    out.ok = true;
    return out;
}

PlanRead read_plan_text(std::string_view text) {
    store::ParseResult parsed = store::parse_json(text);
    if (!parsed.ok) {
        PlanRead out;
        out.error = parsed.error;
        return out;
    }
    return read_plan(parsed.value);
}

namespace {

// Puts `value` under `key` in `object` unless the value there already reads as the same (`same`),
// so that the written form of an unchanged value stays; a key not there is added at the end unless
// the value is the default one (`is_default`): a hand-written file without "备注" gets none.
template <class Same>
void put(Json& object, const char* key, Json value, Same same, bool is_default) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (!is_default) object[key] = std::move(value);
        return;
    }
    if (!same(*it)) *it = std::move(value);
}

// `fresh`: an object the program makes (a new field or season), which gets every key in the
// README's form, empty ones too.
void put_text(Json& object, const char* key, const std::string& text, bool fresh) {
    // A value of another kind read as no text: kept as it was while the text stays empty.
    put(object, key, text, [&](const Json& v) { return v.is_string() ? v.get<std::string>() == text : text.empty(); },
        text.empty() && !fresh);
}

// A value of another kind than a list or a text (a number) reads as no names and is kept likewise.
void put_list(Json& object, const char* key, const std::vector<std::string>& list, bool fresh) {
    put(object, key, Json(list), [&](const Json& v) { return list_of(v) == list; },
        list.empty() && !fresh);
}

Json number_json(double area) {
    if (area == std::floor(area) && area < 9e15) return Json(static_cast<long long>(area));
    return Json(area);
}

}  // namespace

Json to_json(const FieldPlan& plan) {
    Json root = plan.kept.is_object() ? plan.kept : Json::object();
    Json fields = Json::array();
    for (const Field& field : plan.fields) {
        Json f = field.kept.is_object() ? field.kept : Json::object();
        const bool fresh_field = f.empty();
        put_text(f, keys::kName, field.name, fresh_field);
        if (field.area) {
            put(f, keys::kArea, number_json(*field.area), [&](const Json& v) { return area_of(v) == field.area; }, false);
        } else if (auto a = f.find(keys::kArea); a != f.end() && area_of(*a)) {
            f.erase(keys::kArea);  // the user took the area away
        }
        put_text(f, keys::kRegion, field.region, fresh_field);
        put_text(f, keys::kSoil, field.soil, fresh_field);
        put_text(f, keys::kNote, field.note, fresh_field);
        Json seasons = Json::array();
        for (const Season& season : field.seasons) {
            Json s = season.kept.is_object() ? season.kept : Json::object();
            const bool fresh = s.empty();
            put(s, keys::kYear, Json(season.year), [&](const Json& v) { return year_of(v) == season.year; },
                season.year == 0);
            put_text(s, keys::kSeason, season.season, fresh);
            put_text(s, keys::kCrop, season.crop, fresh);
            put_list(s, keys::kHerbicides, season.herbicides, fresh);
            put_list(s, keys::kProblems, season.problems, fresh);
            put(s, keys::kPlanned, Json(season.planned), [&](const Json& v) { return planned_of(v) == season.planned; },
                !season.planned);
            seasons.push_back(std::move(s));
        }
        // The seasons go where the file had them; a new field gets them after its other values, a
        // field written without any keeps it that way.
        if (fresh_field || !seasons.empty() || f.contains(keys::kSeasons)) f[keys::kSeasons] = std::move(seasons);
        fields.push_back(std::move(f));
    }
    root[keys::kFields] = std::move(fields);
    return root;
}

std::string to_text(const FieldPlan& plan) { return store::to_json_text(to_json(plan)); }

}  // namespace core::plan
