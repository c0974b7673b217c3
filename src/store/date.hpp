// Calendar dates without time, proleptic Gregorian, years 1 to 9999.
#pragma once

#include <compare>
#include <optional>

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

// The date of a day number (the inverse of day_number); nothing outside years 1 to 9999.
std::optional<Date> date_of_day_number(long long n);

// The date `days` days after `d` (before it when negative); nothing outside years 1 to 9999.
std::optional<Date> add_days(const Date& d, long long days);

}  // namespace store
