#include "store/date.hpp"

namespace store {

namespace {
bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}

bool is_valid_date(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    int limit = kDays[month - 1] + (month == 2 && is_leap(year) ? 1 : 0);
    return day <= limit;
}

long long day_number(const Date& d) {
    // Days from civil (H. Hinnant), shifted so that 0001-01-01 is day 0.
    long long y = d.year - (d.month <= 2 ? 1 : 0);
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long mp = (d.month + 9) % 12;
    long long doy = (153 * mp + 2) / 5 + d.day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long long days_since_1970 = era * 146097 + doe - 719468;
    return days_since_1970 + 719162;  // 0001-01-01 lies 719162 days before 1970-01-01
}

std::optional<Date> date_of_day_number(long long n) {
    // Civil from days (H. Hinnant), from the same shift as day_number.
    if (n < 0 || n > day_number(Date{9999, 12, 31})) return std::nullopt;
    long long z = n - 719162 + 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return Date{year, month, day};
}

std::optional<Date> add_days(const Date& d, long long days) {
    return date_of_day_number(day_number(d) + days);
}

}  // namespace store
