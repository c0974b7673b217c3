// Today's date, behind a seam so that tests can fix it.
#pragma once

#include "store/date.hpp"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual store::Date today() const = 0;
};

// The local clock.
class SystemClock final : public Clock {
public:
    store::Date today() const override;
};

}  // namespace platform
