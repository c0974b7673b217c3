#include "ui/guidance/crop_progress.hpp"

#include "store/growth_stage.hpp"
#include "ui/guidance/guidance_logic.hpp"

#include <optional>

namespace ui {

namespace {

// The stages in order as the calculation names them; stage k ends on the day count bound[k].
const char* const kStages[] = {"", "幼苗期", "开花下针期", "结荚期", "饱果成熟期", "收获期"};

std::string stage_name(int k) { return k == 0 ? std::string(store::kFirstStageResult) : kStages[k]; }

}  // namespace

std::string crop_progress_text(std::string_view sowing_entry, const store::Date& today) {
    std::string prefix;
    std::string entry(sowing_entry);
    if (entry.empty()) {
        entry = current_advice_default_date(today.year);
        prefix = "未填写播种日期，按“" + entry + "”推算：";
    }
    std::optional<store::Date> sown = store::read_sowing_date(entry);
    if (!sown) return "无法识别播种日期“" + entry + "”";

    // Day counts as the stage calculation takes them: 0 on the sowing day, and each stage's
    // duration counted from the day after (the first stage is days 1 to bound[0]).
    const long long d = store::day_number(today) - store::day_number(*sown);
    if (d < 0) return prefix + "尚未播种，距播种还有" + std::to_string(-d) + "天";
    const store::StageBounds b = store::stage_bounds(*sown);
    int k = 0;
    while (k < 5 && d > b.bound[k]) ++k;

    std::string text = prefix + (d == 0 ? std::string("今天播种") : "播种后第" + std::to_string(d) + "天");
    if (k == 5) {
        long long day = d - b.bound[4];
        if (day > kHarvestDays) return text + " · 已过收获期";
        return text + " · 收获期第" + std::to_string(day) + "天 · 宜及时收获";
    }
    const long long start = k == 0 ? 0 : b.bound[k - 1];
    if (d > 0) text += " · " + stage_name(k) + "第" + std::to_string(d - start) + "天";
    text += " · 约" + std::to_string(b.bound[k] + 1 - d) + "天后进入" + stage_name(k + 1);
    return text;
}

}  // namespace ui
