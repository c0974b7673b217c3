// What the guidance window computes without a window: panel values, herbicides and generated texts.
#pragma once

#include "store/json_form.hpp"
#include "store/planting.hpp"
#include "ui/guidance/technique_buttons.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The target-yield box's values: 200 to 900 in steps of 50, then 1000.
std::vector<std::string> target_yield_values();

// Adds each missing key of the planting-parameter record with its default, in the order
// "规模", "地点", "除草剂", "播种日期", "花生品种", "目标产量".
void fill_planting_defaults(store::Json& record, int year);

using store::field_text;

// The planting panel's fields the user edits, as the record keeps them: "地点", "规模", "花生品种",
// "目标产量" and "除草剂". "规模" and "目标产量" are whole numbers in the record.
bool is_number_field(const std::string& key);

// What the text `typed` in the panel's field for `key` does to the planting-parameter record.
enum class FieldTake {
    Unchanged,   // the record holds it already
    Changed,     // the record holds it now
    NotANumber,  // "规模" or "目标产量" and not a whole number: the record keeps its number
};
FieldTake take_panel_field(store::Json& record, const std::string& key, const std::string& typed);

// A sowing date typed in the panel goes into the record when it reads as a date and the record's
// does not, or reads as another; a text that is no date leaves the record as it is. True when the
// record changed.
bool take_sowing_entry(store::Json& record, const std::string& entry);

struct HerbicideTable {
    store::Json table = store::Json::object();
    std::string problem;  // what the user is told when the file is missing or unreadable
};
HerbicideTable read_herbicide_table(const std::filesystem::path& file);

// The herbicides listed for both peanut and the crop, each once, in peanut's order.
std::vector<std::string> common_herbicides(const store::Json& table, const std::string& crop);

// Adds an empty usage text for each herbicide that the peanut record's "除草剂" type lacks.
void add_herbicide_entries(store::Json& store, const std::vector<std::string>& herbicides);

// The generated texts of "化学除草" and "轮作模式", each followed by the warnings of herbicide
// residues that concern the pairing (core::carry_over_warnings), when there are any.
std::string 化学除草文本(const std::string& rotation_crop, const std::vector<std::string>& herbicides,
                       const std::vector<std::string>& warnings = {});
std::string 轮作模式文本(const std::string& rotation_crop, const std::vector<std::string>& warnings = {});

// The sowing date "当前建议" uses when the entry is empty: "{}年03月08日".
std::string current_advice_default_date(int year);

// What the user is told when a sowing date (the entry's text) cannot be read as a date, so that
// no growth stage can be worked out from it.
std::string unreadable_date_message(const std::string& date);

}  // namespace ui
