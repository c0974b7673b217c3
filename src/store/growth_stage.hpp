// The peanut's growth stage from the sowing date and today's date.
#pragma once

#include "store/date.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The six stage names the stage box and the editor offer (岀 is U+5C80).
const std::vector<std::string>& developing_stage_names();

// The calculation's name for the first stage, which differs from the first entry of the list.
inline constexpr std::string_view kFirstStageResult = "种子发芽岀苗期";

// The value of a decimal digit of any script (Unicode general category Nd), or -1.
int decimal_digit_value(char32_t c);

// The runs of one to four decimal digits (any script) of a text, longer runs cut into fours.
std::vector<int> digit_runs(std::string_view text);

// The sowing date of a text: the first three digit runs as year, month and day. Nothing when the
// text has fewer than three runs or they do not form a calendar date.
std::optional<Date> read_sowing_date(std::string_view text);

// The five stage bounds (running sums of the stage durations) of the table for a sowing date.
struct StageBounds {
    int bound[5];
};
StageBounds stage_bounds(const Date& sown);

// The stage name for a day count since sowing.
std::string stage_for_days(long long day_count, const StageBounds& bounds);

// The stage (0 to 5, in the order of developing_stage_names) that stage_for_days names for a day
// count: a count before sowing is the first stage, one past the table's end the harvest.
int stage_index_for_days(long long day_count, const StageBounds& bounds);

// The table ends with the last stage before harvest: harvest is due from the next day, and this
// many days later it is taken to be over.
inline constexpr int kHarvestDays = 30;

// A stage's days on the calendar. A stage the table gives no day of its own has `days` 0, its
// first day the one after its last (the day after the stage before it ends).
struct StageDays {
    Date first;
    Date last;
    long long days = 0;
};

// The first and last day of each of the six stages for a sowing date, as stage_for_days counts
// them: the first stage from the sowing day (day 0) to day bound[0], stage k from the day after
// bound[k-1] to day bound[k], the harvest the `harvest_days` days after bound[4]. Nothing when a
// day would fall outside the years 1 to 9999.
std::optional<std::array<StageDays, 6>> stage_dates(const Date& sown, const StageBounds& bounds,
                                                   int harvest_days = kHarvestDays);

// The growth stage for a sowing-date text on `today`; nothing when the text is not a date.
std::optional<std::string> 发育阶段管理(std::string_view 花生播种日期, const Date& today);

}  // namespace store
