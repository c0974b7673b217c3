// Calendar dates without time, proleptic Gregorian, years 1 to 9999.
#pragma once

#include <compare>

namespace store {

struct Date {
    int year = 1;
    int month = 1;
    int day = 1;
    auto operator<=>(const Date&) const = default;
};

bool is_valid_date(int year, int month, int day);

// Days since 1 January of year 1 (that day is 0).
long long day_number(const Date& d);

}  // namespace store
