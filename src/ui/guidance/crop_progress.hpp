// Where the crop stands: the days since sowing, the day within its growth stage and the days to the
// next stage, as the guidance window's tooltip shows them.
#pragma once

#include "store/date.hpp"
#include "store/growth_stage.hpp"

#include <string>
#include <string_view>

namespace ui {

using store::kHarvestDays;

// The text for the sowing-date entry's text on `today`, read as "当前建议" reads it (an empty entry
// stands for the default date "当前建议" fills in), e.g.
// "播种后第75天 · 结荚期第10天 · 约21天后进入饱果成熟期".
std::string crop_progress_text(std::string_view sowing_entry, const store::Date& today);

}  // namespace ui
