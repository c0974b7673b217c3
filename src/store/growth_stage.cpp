#include "store/growth_stage.hpp"

#include "store/digit_table.hpp"
#include "store/utf8.hpp"

#include <algorithm>
#include <iterator>

namespace store {

const std::vector<std::string>& developing_stage_names() {
    static const std::vector<std::string> names = {"播种岀苗期", "幼苗期", "开花下针期",
                                                   "结荚期",     "饱果成熟期", "收获期"};
    return names;
}

int decimal_digit_value(char32_t c) {
    // The last run that starts at or before c, if c lies within its ten digits.
    auto after = std::upper_bound(std::begin(kDigitZeros), std::end(kDigitZeros), c);
    if (after == std::begin(kDigitZeros)) return -1;
    char32_t zero = *(after - 1);
    return c - zero < 10 ? static_cast<int>(c - zero) : -1;
}

std::vector<int> digit_runs(std::string_view text) {
    std::vector<int> runs;
    int value = 0, length = 0;
    auto finish = [&] {
        if (length > 0) runs.push_back(value);
        value = 0;
        length = 0;
    };
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded c = utf8::decode(text, i, utf8::Rules::Strict);
        i += c.length;
        int digit = c.valid ? decimal_digit_value(c.code_point) : -1;
        if (digit >= 0) {
            if (length == 4) finish();
            value = value * 10 + digit;
            ++length;
        } else {
            finish();
        }
    }
    finish();
    return runs;
}

std::optional<Date> read_sowing_date(std::string_view text) {
    std::vector<int> runs = digit_runs(text);
    if (runs.size() < 3) return std::nullopt;
    if (!is_valid_date(runs[0], runs[1], runs[2])) return std::nullopt;
    return Date{runs[0], runs[1], runs[2]};
}

StageBounds stage_bounds(const Date& sown) {
    // Sown before 31 May of its year: the early-sowing durations 15, 25, 25, 30, 30;
    // otherwise the late-sowing durations 7, 20, 25, 30, 30.
    bool early = sown < Date{sown.year, 5, 31};
    if (early) return {{15, 40, 65, 95, 125}};
    return {{7, 27, 52, 82, 112}};
}

std::string stage_for_days(long long day_count, const StageBounds& b) {
    static const char* const kNames[] = {"幼苗期", "开花下针期", "结荚期", "饱果成熟期", "收获期"};
    if (day_count <= b.bound[0]) return std::string(kFirstStageResult);
    for (int k = 1; k < 5; ++k) {
        if (day_count <= b.bound[k]) return kNames[k - 1];
    }
    return kNames[4];
}

int stage_index_for_days(long long day_count, const StageBounds& b) {
    int k = 0;
    while (k < 5 && day_count > b.bound[k]) ++k;
    return k;
}

std::optional<std::array<StageDays, 6>> stage_dates(const Date& sown, const StageBounds& b, int harvest_days) {
    // Stage k covers the day counts (end[k-1], end[k]]; the first starts on the sowing day itself.
    long long end[6];
    for (int k = 0; k < 5; ++k) end[k] = b.bound[k];
    end[5] = end[4] + harvest_days;
    std::array<StageDays, 6> out;
    long long start = 0;
    for (int k = 0; k < 6; ++k) {
        const long long last = end[k] < start - 1 ? start - 1 : end[k];
        std::optional<Date> first_day = add_days(sown, start), last_day = add_days(sown, last);
        if (!first_day || !last_day) return std::nullopt;
        out[k] = {*first_day, *last_day, last - start + 1};
        start = last + 1;
    }
    return out;
}

std::optional<std::string> 发育阶段管理(std::string_view 花生播种日期, const Date& today) {
    std::optional<Date> sown = read_sowing_date(花生播种日期);
    if (!sown) return std::nullopt;
    long long days = day_number(today) - day_number(*sown);
    return stage_for_days(days, stage_bounds(*sown));
}

}  // namespace store
