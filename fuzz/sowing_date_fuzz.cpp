// The growth stage of any sowing-date text: a stage name or "not a date", never a crash.
#include "store/growth_stage.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int run : store::digit_runs(text)) {
        if (run < 0 || run > 9999) std::abort();
    }
    static const store::Date todays[] = {{1, 1, 1}, {2026, 12, 15}, {9999, 12, 31}};
    for (const auto& today : todays) {
        std::optional<std::string> stage = store::发育阶段管理(text, today);
        if (!stage) continue;
        const auto& names = store::developing_stage_names();
        if (*stage != store::kFirstStageResult && std::find(names.begin(), names.end(), *stage) == names.end()) {
            std::abort();
        }
    }
    return 0;
}
