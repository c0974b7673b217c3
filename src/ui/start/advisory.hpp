// The advice shown when a rotation crop is picked: the wilt warning or the advisory table.
#pragma once

#include "store/planting.hpp"

#include <string>
#include <vector>

namespace ui {

using store::易感青枯病作物_list;

struct CropAdvice {
    bool warning = false;  // the wilt warning (a warning box) rather than an information box
    std::string title;
    std::string message;
};

// The message for a crop picked from the crop-two box.
CropAdvice 作物建议(const std::string& crop, const std::vector<std::string>& 易感青枯病作物);

}  // namespace ui
