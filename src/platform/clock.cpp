#include "platform/clock.hpp"

#include <ctime>

namespace platform {

namespace {

// The local time now, broken down.
std::tm local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

}  // namespace

store::Date SystemClock::today() const {
    const std::tm local = local_now();
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

LocalTime SystemClock::now() const {
    const std::tm local = local_now();
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace platform
