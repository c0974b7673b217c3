// A season of a field's record, in one line, for the tests that build plans.
#pragma once

#include "core/field_plan.hpp"

namespace testing_support {

inline core::plan::Season season(int year, const char* name, const char* crop, bool planned = false) {
    core::plan::Season s;
    s.year = year;
    s.season = name;
    s.crop = crop;
    s.planned = planned;
    return s;
}

}  // namespace testing_support
