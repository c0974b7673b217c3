// The checks of a planned season against what its field carried before, and the next crops ranked
// for a field. The rules are data, one table per kind, each row with the key of its source in the
// ledger of sources; the functions only walk the tables. No toolkit here.
#pragma once

#include "core/field_plan.hpp"
#include "core/carry_over.hpp"
#include "store/json_form.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::plan {

// How much a check matters to the grower: 不宜 (do not), 注意 (mind it), 提示 (good to know).
enum class Weight { Avoid, Mind, Note };
std::string weight_name(Weight weight);

struct Check {
    Weight weight = Weight::Note;
    std::string kind;      // the rule kind: 重茬, 迎茬, 豆科连作, 青枯病, 根结线虫, 白绢病, 除草剂残留, 地区与季节
    std::string sentence;  // what to do, for the grower
    std::string reason;    // why
    std::string source;    // the ledger key, without brackets
    bool favourable = false;  // a note in favour of the crop (a crop that lowers a disease the field showed)
};

// One row of the herbicide carry-over interval table, as the program folder's table gives it.
using IntervalRow = CarryOverRow;

// What the rules need besides the tables: the carry-over intervals, the crops of the wilt list, the
// continuous-cropping measures and the store's text of the sowing dates (the store's own texts, so
// that what the plan says matches what the guidance window says).
struct Knowledge {
    std::vector<IntervalRow> intervals;
    std::vector<std::string> wilt_crops;
    std::string continuous_cropping_measures;
    std::string sowing_text;
};
// The knowledge from the technique store and the interval rows.
Knowledge knowledge_from(const store::Json& store, std::vector<IntervalRow> intervals);

// The provinces a field's region is picked from, in their usual order.
const std::vector<std::string>& region_names();
// The province of a field's region as typed: the name of region_names() the text (blanks around it
// left out) is or begins with ("广东", "广东省", "广西壮族自治区", "山东省临沂市"); none for a text the
// table cannot place ("湛江", "胶东"), to which no rule by region applies.
std::optional<std::string> province_of(std::string_view region);
// The store's sowing window for `region` and `season` (a line of the sowing text), or "" when the
// store has none for it.
std::string sowing_window(const Knowledge& knowledge, std::string_view region, std::string_view season);

// Whether a crop as typed is `name` or a kind of it ("夏玉米" is 玉米).
bool crop_is(std::string_view crop, std::string_view name);

// The checks of `crop` sown in `season` of `year` in `field`, against the field's seasons before it
// (in the order of years and seasons, whatever their order in the list; seasons without a usable
// year or season are passed over). In the order 不宜, 注意, 提示, each kind in the tables' order.
std::vector<Check> check_crop(const Field& field, int year, std::string_view season, std::string_view crop,
                              const Knowledge& knowledge);
// The checks of the field's season at `index` (none for a season without a usable year, season or crop).
std::vector<Check> check_season(const Field& field, std::size_t index, const Knowledge& knowledge);

// The crops a next season is chosen from: the rotation crops, then peanut.
const std::vector<std::string>& candidate_crops();

// Where the next crop of a field goes: the first planned season's year and season, else the season
// after the field's latest one (after 冬, the next year's 春); 0 and 春 for a field without seasons.
struct Slot {
    int year = 0;
    std::string season = "春";
};
Slot next_slot(const Field& field);

struct RankedCrop {
    std::string crop;
    std::vector<Check> checks;  // none: nothing against it in the records
};
// The candidate crops for the field's next slot, those without 不宜 first, then by the number of
// 不宜 and 注意, a crop with a note in its favour before one without; otherwise in candidate order.
std::vector<RankedCrop> rank_next_crops(const Field& field, const Knowledge& knowledge);

// Every ledger key the rule tables name (for the check that each is in the ledger).
std::vector<std::string> rule_source_keys();

}  // namespace core::plan
