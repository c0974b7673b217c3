#include "store/growth_stage.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace store {

const std::vector<std::string>& developing_stage_names() {
    static const std::vector<std::string> names = {"播种岀苗期", "幼苗期", "开花下针期",
                                                   "结荚期",     "饱果成熟期", "收获期"};
    return names;
}

std::vector<int> digit_runs(std::string_view text) {
    std::vector<int> runs;
    int value = 0, length = 0;
    auto finish = [&] {
        if (length > 0) runs.push_back(value);
        value = 0;
        length = 0;
    };
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c >= 0 && u_charType(c) == U_DECIMAL_DIGIT_NUMBER) {
            if (length == 4) finish();
            value = value * 10 + u_charDigitValue(c);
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

std::optional<std::string> 发育阶段管理(std::string_view 花生播种日期, const Date& today) {
    std::optional<Date> sown = read_sowing_date(花生播种日期);
    if (!sown) return std::nullopt;
    long long days = day_number(today) - day_number(*sown);
    return stage_for_days(days, stage_bounds(*sown));
}

}  // namespace store
