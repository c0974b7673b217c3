// The season calendar of the guidance window: the growth stages from the sowing date to harvest
// on a canvas, each with its dates and the headline tasks of its advice, today marked; a stage
// clicked opens its advice as the stage box does.
#pragma once

#include "store/date.hpp"
#include "store/growth_stage.hpp"
#include "tk/tk.hpp"
#include "ui/window.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class 技术界面;
class 按钮技术内容显示界面;

// The longest beginning of `text` (whole characters) that, with "…" after it, is at most `room`
// wide as `measure` gives widths; the text itself when it fits, "" when not even "…" does.
std::string fit_to_width(std::string_view text, int room, const std::function<int(std::string_view)>& measure);

// "3月8日"; with the year, "2026年3月8日".
std::string month_day(const store::Date& d);
std::string full_date(const store::Date& d);

// One stage of the calendar: its name (as the stage box lists it), its days and the line of
// headline tasks of its stored advice.
struct CalendarStage {
    std::string name;
    store::StageDays days;
    std::string headlines;
};

// The calendar for a sowing-date text on `today`, or nothing when the text is not a date (or its
// season runs past the last year a date can have). `advice` gives a stage's stored text.
struct SeasonCalendar {
    store::Date sown;
    std::array<CalendarStage, 6> stages;
    long long today_count = 0;  // days from sowing to today, negative before sowing
    int today_stage = 0;        // the stage the current advice names today
};
std::optional<SeasonCalendar> season_calendar(std::string_view sowing_entry, const store::Date& today,
                                              const std::vector<std::string>& stage_names,
                                              const std::function<std::string(const std::string&)>& advice);

// What the calendar shows in place of its chart when season_calendar gives none: the current
// advice's message for a text that is no date, or that the season of a date too late runs past
// the last year a date can have.
std::string no_calendar_message(const std::string& sowing_entry);

class 生育期日历界面 : public WindowBase {
public:
    // Makes the window (a toplevel of the program's own class) and draws the calendar.
    生育期日历界面(Services& services, 技术界面& guidance);

    // Draws the calendar anew for the sowing date in the guidance window and today's date, at the
    // canvas's present size; the message of an unreadable date in place of the chart.
    void redraw();
    void raise();
    // Opens the advice of stage k (0 to 5) as the stage box does.
    按钮技术内容显示界面* open_stage(int k);
    // What a click at canvas coordinates opens: the stage under it, if any.
    按钮技术内容显示界面* click(int x, int y);

    // Widget paths, for the handlers and for tests; `window` is its toplevel. Canvas items are
    // tagged "stage<k>" (everything of stage k: band, texts, its piece of the time line), "band<k>"
    // (the band), "seg<k>" (the piece of the time line), "name<k>", "dates<k>", "tasks<k>" (its
    // texts), "today" (the line and its label: "todayline", "todaytext"), "message" (an unreadable
    // date's text).
    std::string window;
    std::string canvas;

private:
    技术界面& guidance_;
    int width_ = 0, height_ = 0;  // the canvas's size as last laid out
};

}  // namespace ui
