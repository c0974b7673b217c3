// Today's date and the time of day, behind a seam so that tests can fix them.
#pragma once

#include "store/date.hpp"

namespace platform {

// A local date with the time of day.
struct LocalTime {
    store::Date date;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual store::Date today() const = 0;
    virtual LocalTime now() const = 0;
};

// The local clock.
class SystemClock final : public Clock {
public:
    store::Date today() const override;
    LocalTime now() const override;
};

}  // namespace platform
