#include "core/field_plan_rules.hpp"

#include "store/crops.hpp"

#include "core/rotation_texts.hpp"
#include "store/planting.hpp"

#include <algorithm>
#include <optional>
#include <tuple>

namespace core::plan {

using store::Json;

std::string weight_name(Weight weight) {
    switch (weight) {
    case Weight::Avoid: return "不宜";
    case Weight::Mind: return "注意";
    case Weight::Note: return "提示";
    }
    return "提示";
}

namespace {

// ---- The rule tables. Sentences name their parts with {本} (the planned season, "2026年春季"),
// {前} (the earlier season), {前作物}, {作物} (the planned crop), {病}, {药}, {后} (the crop the
// interval table names), {月} (months needed), {已} (months passed) and {地区}.

// Peanut after peanut: an earlier season of the same crop within `within_years` years, the first
// row that fits (重茬 the year before or the same year, 迎茬 with a year between).
struct RepeatRow {
    const char* kind;
    const char* crop;
    int within_years;
    Weight weight;
    const char* sentence;
    const char* reason;
    const char* source;
};
const RepeatRow kRepeatRows[] = {
    {"重茬", "花生", 1, Weight::Avoid, "{前}这块地种过花生，{本}再种花生是重茬（连作），不宜。",
     "花生忌连作：连作使青枯病、白绢病等土传病害和根结线虫逐年加重，产量下降；与禾本科作物轮作是花生高产稳产的主要措施。",
     "HSLZ"},
    {"迎茬", "花生", 2, Weight::Mind, "{前}这块地种过花生，{本}隔一年又种花生（迎茬），轮作周期短，土传病害仍会积累。",
     "花生与旱地作物轮作，周期宜长些，至少三年以上。", "HSLZ"},
};

// Legume after legume: the season just before the planned one carried a legume, and so does the
// planned one (peanut after peanut is told as 重茬 instead).
const char* const kLegumes[] = {"花生", "大豆", "黄豆", "毛豆", "绿豆", "红豆", "小豆", "豌豆",
                                "蚕豆", "菜豆", "四季豆", "豇豆", "苜蓿"};
struct LegumeRow {
    Weight weight;
    const char* sentence;
    const char* reason;
    const char* source;
};
const LegumeRow kLegumeRows[] = {
    {Weight::Mind, "上一茬（{前}）种的{前作物}和{作物}同为豆科作物，{本}接着种{作物}，共有的病虫害会在地里积累；宜先与玉米、小麦、水稻等禾本科作物轮作。",
     "豆类作物不宜重茬、迎茬，也不宜种在其他豆类作物之后：共有的病害和线虫在土壤中积累。", "DDCZ"},
};

// A problem the field showed before a crop. `crop` null: any crop of the wilt list. `within_years`
// 0: whenever it was seen.
struct DiseaseRow {
    const char* problem;
    const char* crop;
    int within_years;
    Weight weight;
    bool favourable;
    const char* sentence;
    const char* reason;
    const char* source;
};
const DiseaseRow kDiseaseRows[] = {
    {"青枯病", nullptr, 0, Weight::Avoid, false,
     "这块地{前}发生过青枯病，{作物}易感青枯病，{本}不宜种；宜改为水旱轮作种水稻，至少与甘蔗、甘薯等作物轮作。",
     "青枯病菌在土壤和病残体中越冬，寄主包括茄科、豆科（蝶形花科）、菊科等200多种植物。", "QKB"},
    {"青枯病", "水稻", 0, Weight::Note, true, "这块地{前}发生过青枯病：种水稻（水旱轮作）能大大减轻青枯病。",
     "水稻与花生轮作可使青枯病发病率降至2%左右。", "HSLZ"},
    {"青枯病", "甘蔗", 0, Weight::Note, true, "这块地{前}发生过青枯病：甘蔗可用于旱地轮作，减轻青枯病。",
     "防治青枯病，最好水旱轮作，至少与甘蔗、甘薯等进行旱地轮作。", "QKB"},
    {"青枯病", "甘薯", 0, Weight::Note, true, "这块地{前}发生过青枯病：甘薯可用于旱地轮作，减轻青枯病。",
     "防治青枯病，最好水旱轮作，至少与甘蔗、甘薯等进行旱地轮作。", "QKB"},
    {"根结线虫", "花生", 0, Weight::Avoid, false,
     "这块地{前}发生过根结线虫，{本}不宜再种花生：花生是花生根结线虫的寄主，连种线虫越来越多；宜先轮作玉米或棉花。",
     "轮作试验中，连作花生的地块花生根结线虫数量高于花生与棉花轮作的地块。", "NEM"},
    {"根结线虫", "棉花", 0, Weight::Note, true, "这块地{前}发生过根结线虫：棉花不繁殖花生根结线虫，种棉花能降低线虫数量。",
     "轮作试验中，种棉花的地块花生根结线虫数量最低。", "NEM"},
    {"根结线虫", "玉米", 0, Weight::Note, true, "这块地{前}发生过根结线虫：花生后连种两年玉米，最能把线虫数量压低。",
     "八年的轮作试验中，一年花生接两年玉米的轮作最能保持低的线虫数量。", "NTCR"},
    {"根结线虫", "小麦", 0, Weight::Note, false,
     "这块地{前}发生过根结线虫：种小麦不能减少根结线虫，小麦之后再种花生，仍要按线虫地对待。",
     "轮作试验中，种小麦的地块根结线虫数量仍保持中到高的水平。", "NEM"},
    {"白绢病", "花生", 3, Weight::Avoid, false,
     "这块地{前}发生过白绢病，{本}不宜再种花生：宜先与禾本科作物轮作3年以上。",
     "白绢病菌在土壤中越冬，重茬花生田病菌不断积累，连作年限越长，发病越重。", "BJB"},
    {"白绢病", "棉花", 0, Weight::Note, true, "这块地{前}发生过白绢病：花生与棉花轮作能减轻白绢病。",
     "轮作试验中，与棉花轮作的花生白绢病比连作花生少。", "NEM"},
};

// A season the region does not grow: `crop` in `season` (after `after`, when given) in a region of
// `regions` (`allowed`: only in those regions).
struct RegionRow {
    const char* crop;
    const char* season;
    const char* after;
    std::vector<std::string> regions;
    bool allowed;
    Weight weight;
    const char* sentence;
    const char* reason;
    const char* source;
};
const std::vector<RegionRow>& region_rows() {
    static const std::vector<RegionRow> rows = {
        {"花生", "秋", nullptr, {"广东", "广西", "福建", "海南", "台湾"}, true, Weight::Avoid,
         "{地区}不种秋花生：秋花生是华南（广东、广西、福建、海南等）春秋两熟产区的种法，{本}不宜种花生。",
         "只有南方春秋两熟的花生产区一年种春、秋两季花生。", "QHS"},
        {"花生", "夏", "小麦", {"黑龙江", "内蒙古", "宁夏", "青海", "西藏"}, false, Weight::Avoid,
         "{地区}热量不足，麦收后再种夏花生来不及成熟，{本}不宜种夏花生。",
         "花生喜温，对热量要求较高；青藏高原、宁夏、内蒙古和东北北部很少种花生。", "RLQ"},
    };
    return rows;
}

// The store's sowing text holds a line per group of regions; the line is found by its words.
struct WindowRow {
    std::vector<std::string> regions;
    const char* summer_words;  // for 夏 (null: the same as the others)
    const char* words;
};
const std::vector<WindowRow>& window_rows() {
    static const std::vector<WindowRow> rows = {
        {{"广东", "广西", "福建", "海南", "台湾"}, nullptr, "华南"},
        {{"上海", "浙江", "江西", "湖北", "湖南", "重庆", "四川"}, nullptr, "长江流域"},
        {{"北京", "天津", "河北", "山西", "内蒙古", "辽宁", "吉林", "黑龙江", "江苏", "安徽", "山东", "河南", "陕西"},
         "麦后夏直播", "北方春花生"},
    };
    return rows;
}

const char* const kCarryOverSentence =
    "{前}{前作物}用过{药}：{后}要在用药{月}个月后才能种，到{本}只有{已}个月，{本}不宜种{作物}。";
const char* const kCarryOverReason = "{药}在土壤中的残留会伤害后茬{后}（除草剂后茬间隔表：{药}→{后}，{月}个月）。";

// ---- The walking of the tables.

void replace_all(std::string& text, std::string_view name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
        text.replace(at, name.size(), value);
    }
}

struct Words {
    std::vector<std::pair<std::string, std::string>> values;
    std::string operator()(const char* pattern) const {
        std::string text = pattern;
        for (const auto& [name, value] : values) replace_all(text, name, value);
        return text;
    }
};

std::string season_label(int year, std::string_view season) {
    return std::to_string(year) + "年" + std::string(season) + "季";
}

bool usable(const Season& s) { return s.year != 0 && season_index(s.season) >= 0; }

// The place of a season in time: months from year 0 to its sowing month.
int when(int year, std::string_view season) { return year * 12 + season_month(season); }

bool is_legume(std::string_view crop) {
    return std::any_of(std::begin(kLegumes), std::end(kLegumes), [&](const char* l) { return crop_is(crop, l); });
}

bool showed(const Season& s, std::string_view problem) {
    return std::any_of(s.problems.begin(), s.problems.end(),
                       [&](const std::string& p) { return p.find(problem) != std::string::npos; });
}

bool in(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

Check make(Weight weight, const char* kind, std::string sentence, std::string reason, const char* source,
           bool favourable = false) {
    return {weight, kind, std::move(sentence), std::move(reason), source, favourable};
}

}  // namespace

bool crop_is(std::string_view crop, std::string_view name) {
    return !name.empty() && store::crop_matches(name, crop, store::CropMatch::word_in_crop);
}

const std::vector<std::string>& candidate_crops() {
    static const std::vector<std::string> crops = [] {
        std::vector<std::string> names = store::rotation_crop_names();
        names.emplace_back(store::kPeanutRecord);
        return names;
    }();
    return crops;
}

const std::vector<std::string>& region_names() {
    static const std::vector<std::string> names = {
        "北京", "天津", "河北", "山西", "内蒙古", "辽宁", "吉林", "黑龙江", "上海", "江苏", "浙江",
        "安徽", "福建", "江西", "山东", "河南", "湖北", "湖南", "广东", "广西", "海南", "重庆",
        "四川", "贵州", "云南", "西藏", "陕西", "甘肃", "青海", "宁夏", "新疆", "台湾"};
    return names;
}

Knowledge knowledge_from(const Json& store, std::vector<IntervalRow> intervals) {
    Knowledge k;
    k.intervals = std::move(intervals);
    k.wilt_crops = store::易感青枯病作物_list();
    k.continuous_cropping_measures = rotation_pattern("花生");
    k.sowing_text = store::text_at(store, store::kPeanutRecord, "栽培技术", "播种施肥");
    return k;
}

std::optional<std::string> province_of(std::string_view region) {
    const std::string_view text = blanks_trimmed(region);
    for (const std::string& name : region_names()) {
        if (text.starts_with(name)) return name;
    }
    return std::nullopt;
}

std::string sowing_window(const Knowledge& knowledge, std::string_view region, std::string_view season) {
    const std::optional<std::string> province = province_of(region);
    if (!province) return {};
    for (const WindowRow& row : window_rows()) {
        if (!in(row.regions, *province)) continue;
        const char* words = season == "夏" && row.summer_words ? row.summer_words : row.words;
        std::string_view rest(knowledge.sowing_text);
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            if (line.find(words) != std::string_view::npos) {
                while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
                return std::string(line);
            }
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
        return {};
    }
    return {};
}

std::vector<Check> check_crop(const Field& field, int year, std::string_view season, std::string_view crop,
                              const Knowledge& knowledge) {
    std::vector<Check> checks;
    if (year == 0 || season_index(season) < 0 || crop.empty()) return checks;
    const int now = when(year, season);
    // The earlier seasons, latest first.
    std::vector<const Season*> before;
    for (const Season& s : field.seasons) {
        if (usable(s) && when(s.year, s.season) < now) before.push_back(&s);
    }
    std::stable_sort(before.begin(), before.end(),
                     [](const Season* a, const Season* b) { return when(a->year, a->season) > when(b->year, b->season); });
    const std::string planned_label = season_label(year, season);
    auto words_for = [&](const Season* earlier) {
        Words w;
        w.values = {{"{本}", planned_label}, {"{作物}", std::string(crop)}, {"{地区}", field.region}};
        if (earlier) {
            w.values.emplace_back("{前作物}", earlier->crop.empty() ? std::string("（未填作物）") : earlier->crop);
            w.values.emplace_back("{前}", season_label(earlier->year, earlier->season));
        }
        return w;
    };

    // 重茬: the latest earlier season of the crop, against the first row whose years it is within.
    bool repeated = false;
    for (const Season* s : before) {
        const RepeatRow* hit = nullptr;
        for (const RepeatRow& row : kRepeatRows) {
            if (crop_is(crop, row.crop) && crop_is(s->crop, row.crop) && year - s->year <= row.within_years) {
                hit = &row;
                break;
            }
        }
        if (!hit) continue;
        const Words w = words_for(s);
        std::string sentence = w(hit->sentence);
        if (!knowledge.continuous_cropping_measures.empty()) sentence += "\n" + knowledge.continuous_cropping_measures;
        checks.push_back(make(hit->weight, hit->kind, sentence, w(hit->reason), hit->source));
        repeated = true;
        break;
    }

    // Legume after legume.
    if (!before.empty() && is_legume(crop) && is_legume(before.front()->crop)) {
        const bool same_as_repeat = repeated && crop_is(before.front()->crop, "花生") && crop_is(crop, "花生");
        if (!same_as_repeat) {
            for (const LegumeRow& row : kLegumeRows) {
                const Words w = words_for(before.front());
                checks.push_back(make(row.weight, "豆科连作", w(row.sentence), w(row.reason), row.source));
            }
        }
    }

    // Problems the field showed before.
    for (const DiseaseRow& row : kDiseaseRows) {
        const bool host = row.crop ? crop_is(crop, row.crop)
                                   : std::any_of(knowledge.wilt_crops.begin(), knowledge.wilt_crops.end(),
                                                 [&](const std::string& c) { return crop_is(crop, c); });
        if (!host) continue;
        for (const Season* s : before) {
            if (!showed(*s, row.problem)) continue;
            if (row.within_years > 0 && year - s->year > row.within_years) break;
            const Words w = words_for(s);
            checks.push_back(make(row.weight, row.problem, w(row.sentence), w(row.reason), row.source, row.favourable));
            break;
        }
    }

    // Herbicide carry-over: each herbicide of an earlier season against the intervals, from the
    // latest season that used it.
    std::vector<std::pair<std::string, std::string>> told;  // herbicide, following crop
    for (const Season* s : before) {
        for (const std::string& herbicide : s->herbicides) {
            for (const IntervalRow& row : knowledge.intervals) {
                if (!crop_is(herbicide, row.herbicide) || !crop_is(crop, row.following_crop)) continue;
                const std::pair<std::string, std::string> key{row.herbicide, row.following_crop};
                if (std::find(told.begin(), told.end(), key) != told.end()) continue;
                told.push_back(key);
                const int passed = now - when(s->year, s->season);
                if (passed >= row.months) continue;
                Words w = words_for(s);
                w.values.insert(w.values.begin(), {{"{药}", herbicide},
                                                   {"{后}", row.following_crop},
                                                   {"{月}", std::to_string(row.months)},
                                                   {"{已}", std::to_string(passed)}});
                checks.push_back(make(Weight::Avoid, "除草剂残留", w(kCarryOverSentence), w(kCarryOverReason),
                                      row.source.c_str()));
            }
        }
    }

    // Region and season.
    for (const RegionRow& row : region_rows()) {
        if (!crop_is(crop, row.crop) || season != row.season) continue;
        if (row.after && (before.empty() || !crop_is(before.front()->crop, row.after))) continue;
        // A region the table cannot place is checked by no rule of regions, rather than told wrongly.
        const std::optional<std::string> province = province_of(field.region);
        if (!province || in(row.regions, *province) == row.allowed) continue;
        const Words w = words_for(before.empty() ? nullptr : before.front());
        std::string sentence = w(row.sentence);
        const std::string window = sowing_window(knowledge, field.region, season);
        if (!window.empty()) sentence += "当地的播期：" + window;
        checks.push_back(make(row.weight, "地区与季节", sentence, w(row.reason), row.source));
    }

    std::stable_sort(checks.begin(), checks.end(), [](const Check& a, const Check& b) { return a.weight < b.weight; });
    return checks;
}

std::vector<Check> check_season(const Field& field, std::size_t index, const Knowledge& knowledge) {
    if (index >= field.seasons.size()) return {};
    const Season& s = field.seasons[index];
    return check_crop(field, s.year, s.season, s.crop, knowledge);
}

Slot next_slot(const Field& field) {
    const Season* latest = nullptr;
    for (const Season& s : field.seasons) {
        if (!usable(s)) continue;
        if (s.planned) return {s.year, s.season};
        if (!latest || when(s.year, s.season) > when(latest->year, latest->season)) latest = &s;
    }
    if (!latest) return {};
    const int i = season_index(latest->season);
    if (i == 3) return {latest->year + 1, season_names()[0]};
    return {latest->year, season_names()[static_cast<std::size_t>(i + 1)]};
}

std::vector<RankedCrop> rank_next_crops(const Field& field, const Knowledge& knowledge) {
    const Slot slot = next_slot(field);
    std::vector<RankedCrop> ranked;
    for (const std::string& crop : candidate_crops()) {
        ranked.push_back({crop, slot.year == 0 ? std::vector<Check>{}
                                               : check_crop(field, slot.year, slot.season, crop, knowledge)});
    }
    auto score = [](const RankedCrop& r) {
        int avoid = 0, mind = 0;
        bool favoured = false;
        for (const Check& c : r.checks) {
            avoid += c.weight == Weight::Avoid;
            mind += c.weight == Weight::Mind;
            favoured = favoured || c.favourable;
        }
        return std::tuple(avoid, mind, favoured ? 0 : 1);
    };
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](const RankedCrop& a, const RankedCrop& b) { return score(a) < score(b); });
    return ranked;
}

std::vector<std::string> rule_source_keys() {
    std::vector<std::string> keys;
    auto add = [&](const char* key) {
        if (!in(keys, key)) keys.emplace_back(key);
    };
    for (const auto& row : kRepeatRows) add(row.source);
    for (const auto& row : kLegumeRows) add(row.source);
    for (const auto& row : kDiseaseRows) add(row.source);
    for (const auto& row : region_rows()) add(row.source);
    return keys;
}

}  // namespace core::plan
