#include "ui/guidance/season_calendar.hpp"

#include "core/messages.hpp"
#include "core/stage_headlines.hpp"
#include "store/utf8.hpp"
#include "ui/guidance/crop_progress.hpp"
#include "ui/guidance/guidance_logic.hpp"
#include "ui/guidance/guidance_window.hpp"

#include <algorithm>

namespace ui {

namespace {

const std::vector<std::string> kNameFont{"微软雅黑", "12", "bold"};
const std::vector<std::string> kTextFont{"微软雅黑", "11"};
const std::vector<std::string> kSmallFont{"微软雅黑", "10"};

// Each stage's colour on the time line and, lighter, of its band.
struct StageColours {
    const char* strong;
    const char* light;
};
constexpr StageColours kColours[6] = {
    {"#9ccc65", "#eef6e2"}, {"#43a047", "#e3f2e4"}, {"#f9a825", "#fdf3d8"},
    {"#ef6c00", "#fde9d6"}, {"#8d6e63", "#efe7e4"}, {"#5d4037", "#e6dfdc"},
};
constexpr const char* kToday = "#c62828";

std::string tag(const char* what, int k) { return what + std::to_string(k); }

}  // namespace

std::string fit_to_width(std::string_view text, int room, const std::function<int(std::string_view)>& measure) {
    if (measure(text) <= room) return std::string(text);
    // The ends of the characters, so that a cut never splits one.
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size();) {
        i += store::utf8::decode(text, i, store::utf8::Rules::Strict).length;
        ends.push_back(i);
    }
    // The most characters (lo) that fit with "…" after them; none fit when even "…" does not.
    std::size_t lo = 0, hi = ends.size();
    auto fits = [&](std::size_t n) {
        return measure(std::string(text.substr(0, n == 0 ? 0 : ends[n - 1])) + "…") <= room;
    };
    if (!fits(0)) return "";
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return std::string(text.substr(0, lo == 0 ? 0 : ends[lo - 1])) + "…";
}

std::string month_day(const store::Date& d) {
    return std::to_string(d.month) + "月" + std::to_string(d.day) + "日";
}

std::string full_date(const store::Date& d) { return std::to_string(d.year) + "年" + month_day(d); }

std::optional<SeasonCalendar> season_calendar(std::string_view sowing_entry, const store::Date& today,
                                              const std::vector<std::string>& stage_names,
                                              const std::function<std::string(const std::string&)>& advice) {
    std::optional<store::Date> sown = store::read_sowing_date(sowing_entry);
    if (!sown) return std::nullopt;
    const store::StageBounds bounds = store::stage_bounds(*sown);
    std::optional<std::array<store::StageDays, 6>> days = store::stage_dates(*sown, bounds);
    if (!days) return std::nullopt;
    SeasonCalendar out;
    out.sown = *sown;
    for (int k = 0; k < 6; ++k) {
        const std::string name = k < static_cast<int>(stage_names.size()) ? stage_names[k]
                                                                           : store::developing_stage_names()[k];
        out.stages[k] = {name, (*days)[k], core::enumerated(core::stage_headlines(advice(name)))};
    }
    out.today_count = store::day_number(today) - store::day_number(*sown);
    out.today_stage = store::stage_index_for_days(out.today_count, bounds);
    return out;
}

std::string no_calendar_message(const std::string& sowing_entry) {
    if (!store::read_sowing_date(sowing_entry)) return unreadable_date_message(sowing_entry);
    return "播种日期“" + sowing_entry + "”太晚：到收获的日期超出了9999年，无法排出生育期日历。";
}

生育期日历界面::生育期日历界面(Services& services, 技术界面& guidance)
    : WindowBase(services, services.toplevels.make("calendar", "生育期日历"), false), window(master), guidance_(guidance) {
    tk::Interp& tk = tk_;
    on_close([this] { guidance_.关闭日历(); });
    tk.call({"wm", "protocol", window, "WM_DELETE_WINDOW", close_command()});
    svc_.toplevels.place(window, 860, 620);
    canvas = tk::child_path(window, "chart");
    tk.call({"canvas", canvas, "-background", "white", "-highlightthickness", 0, "-width", svc_.px(860), "-height",
             svc_.px(620)});
    tk.call({"pack", canvas, "-fill", "both", "-expand", 1});
    tk.bind(canvas, "<Configure>", command([this](const tk::Args& a) {
                if (a.size() < 2) return;
                width_ = std::stoi(a[0]);
                height_ = std::stoi(a[1]);
                redraw();
            }),
            {"%w", "%h"});
    tk.bind(canvas, "<ButtonPress-1>", command([this](const tk::Args& a) {
                if (a.size() == 2) click(std::stoi(a[0]), std::stoi(a[1]));
            }),
            {"%x", "%y"});
    width_ = svc_.px(860);
    height_ = svc_.px(620);
    redraw();
}

void 生育期日历界面::redraw() {
    tk::Interp& tk = tk_;
    tk.call({canvas, "delete", "all"});
    const std::string entry = guidance_.sowing_entry();
    const store::Date today = svc_.clock.today();
    std::optional<SeasonCalendar> cal = season_calendar(
        entry, today, svc_.state().developing_stage, [this](const std::string& name) { return guidance_.get_period(name); });

    const int pad = svc_.px(12);
    const int gap = svc_.px(6);
    const int line = tk.call_int({"font", "metrics", kTextFont, "-linespace"});
    const int name_line = tk.call_int({"font", "metrics", kNameFont, "-linespace"});
    const int small_line = tk.call_int({"font", "metrics", kSmallFont, "-linespace"});
    const int w = std::max(width_, svc_.px(200));
    const int inner = w - 2 * pad;
    auto measure_in = [&tk](const std::vector<std::string>& font) {
        return [&tk, font](std::string_view s) { return tk.call_int({"font", "measure", font, std::string(s)}); };
    };
    auto text = [&](int x, int y, const std::string& value, const std::vector<std::string>& font, const char* anchor,
                    const std::vector<std::string>& tags, const char* fill = "black") {
        tk.call({canvas, "create", "text", x, y, "-text", value, "-font", font, "-anchor", anchor, "-fill", fill,
                 "-tags", tags});
    };

    if (!cal) {
        // Not an empty chart: the reason there is none (for a text that is no date, as the current
        // advice gives it).
        const std::string message = no_calendar_message(entry);
        tk.call({canvas, "create", "text", pad, pad, "-text", message, "-font", kTextFont, "-anchor", "nw", "-width",
                 std::max(inner, 1), "-fill", kToday, "-tags", std::vector<std::string>{"message"}});
        return;
    }

    int y = pad;
    // What the guidance window's tooltip says of the crop today, over the chart.
    text(pad, y, fit_to_width("播种日期 " + full_date(cal->sown) + "　今天 " + full_date(today), inner, measure_in(kTextFont)),
         kTextFont, "nw", {"caption"});
    y += line;
    text(pad, y, fit_to_width(crop_progress_text(entry, today), inner, measure_in(kTextFont)), kTextFont, "nw",
         {"progress"}, "#444444");
    y += line + gap;

    // The time line: each stage a piece as long as its days, today a line across it.
    const int today_label_y = y;
    y += small_line;
    const int strip_top = y, strip_height = svc_.px(26);
    long long total = 0;
    for (const auto& s : cal->stages) total += s.days.days;
    auto x_of = [&](long long count) {  // the left edge of a day count's day
        return pad + static_cast<int>(static_cast<long double>(inner) * static_cast<long double>(count) /
                                      static_cast<long double>(std::max(total, 1LL)));
    };
    long long start = 0;
    for (int k = 0; k < 6; ++k) {
        const long long end = start + cal->stages[k].days.days;
        tk.call({canvas, "create", "rectangle", x_of(start), strip_top, x_of(end), strip_top + strip_height, "-fill",
                 kColours[k].strong, "-outline", "white", "-tags", std::vector<std::string>{tag("stage", k), tag("seg", k)}});
        start = end;
    }
    y = strip_top + strip_height + svc_.px(2);
    const std::string first = full_date(cal->stages[0].days.first), last = full_date(cal->stages[5].days.last);
    text(pad, y, first, kSmallFont, "nw", {"from"}, "#444444");
    text(w - pad, y, last, kSmallFont, "ne", {"to"}, "#444444");
    {
        // Today within the season: a line through its day; before sowing or after harvest, at that end.
        const long long count = std::clamp(cal->today_count, -1LL, total);
        int x = count < 0 ? pad : count >= total ? w - pad : x_of(count) + std::max(1, (x_of(count + 1) - x_of(count)) / 2);
        std::string label = cal->today_count < 0 ? "今天（尚未播种）" : cal->today_count >= total ? "今天（已过收获期）" : "今天";
        tk.call({canvas, "create", "line", x, strip_top - svc_.px(3), x, strip_top + strip_height + svc_.px(3), "-fill",
                 kToday, "-width", svc_.px(3), "-tags", std::vector<std::string>{"today", "todayline"}});
        // The label beside the line, kept inside the canvas near either end.
        const int label_width = measure_in(kSmallFont)(label);
        const int lx = std::clamp(x - label_width / 2, pad, std::max(pad, w - pad - label_width));
        text(lx, today_label_y, label, kSmallFont, "nw", {"today", "todaytext"}, kToday);
    }
    y += small_line + gap;

    // The bands: a row for each stage with its name, its dates and its headline tasks.
    const int band_min = pad / 2 + name_line + line + pad / 2;
    const int band_height = std::max(band_min, (std::max(height_, 0) - y - pad - 5 * gap) / 6);
    for (int k = 0; k < 6; ++k) {
        const CalendarStage& s = cal->stages[k];
        const std::vector<std::string> stage_tags{tag("stage", k)};
        const bool now = k == cal->today_stage && cal->today_count >= 0 && cal->today_count < total;
        tk.call({canvas, "create", "rectangle", pad, y, w - pad, y + band_height, "-fill", kColours[k].light,
                 "-outline", now ? kToday : kColours[k].strong, "-width", now ? svc_.px(2) : 1, "-tags",
                 std::vector<std::string>{tag("stage", k), tag("band", k)}});
        tk.call({canvas, "create", "rectangle", pad, y, pad + svc_.px(8), y + band_height, "-fill", kColours[k].strong,
                 "-outline", "", "-tags", stage_tags});
        const int tx = pad + svc_.px(8) + gap, room = w - pad - gap - tx;
        const int ty = y + (band_height - name_line - line) / 2;
        std::string dates = s.days.days == 0
                                ? "（不占天数）"
                                : month_day(s.days.first) + " – " + month_day(s.days.last) + "　" +
                                      std::to_string(s.days.days) + "天";
        if (now) dates = "今天在此期　" + dates;
        const int name_width = measure_in(kNameFont)(s.name);
        text(tx, ty, fit_to_width(s.name, room, measure_in(kNameFont)), kNameFont, "nw",
             {tag("stage", k), tag("name", k)});
        const int dates_room = std::max(0, room - name_width - 2 * gap);
        text(w - pad - gap, ty + (name_line - line) / 2, fit_to_width(dates, dates_room, measure_in(kTextFont)), kTextFont,
             "ne", {tag("stage", k), tag("dates", k)}, now ? kToday : "black");
        const std::string tasks = s.headlines.empty() ? "（尚未录入该时期的管理要点）" : s.headlines;
        text(tx, ty + name_line, fit_to_width(tasks, room, measure_in(kTextFont)), kTextFont, "nw",
             {tag("stage", k), tag("tasks", k)}, s.headlines.empty() ? "#777777" : "#222222");
        y += band_height + gap;
    }
    // The window is never made so small that the bands cut their texts.
    const int min_height = y - gap + pad + (band_min - band_height) * 6;
    tk.call({"wm", "minsize", window, svc_.px(560), std::max(min_height, svc_.px(300))});
}

按钮技术内容显示界面* 生育期日历界面::open_stage(int k) {
    const auto& names = svc_.state().developing_stage;
    const std::string name = k >= 0 && k < static_cast<int>(names.size()) ? names[k]
                             : k >= 0 && k < 6                            ? store::developing_stage_names()[k]
                                                                          : std::string();
    if (name.empty()) return nullptr;
    return &guidance_.显示生育期措施(name);
}

按钮技术内容显示界面* 生育期日历界面::click(int x, int y) {
    tk::Interp& tk = tk_;
    const std::string cx = tk.call({canvas, "canvasx", x}), cy = tk.call({canvas, "canvasy", y});
    // The topmost item under the pointer that belongs to a stage.
    std::vector<std::string> items = tk.call_list({canvas, "find", "overlapping", cx, cy, cx, cy});
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        for (const auto& t : tk.call_list({canvas, "gettags", *it})) {
            if (t.size() == 6 && t.starts_with("stage") && t[5] >= '0' && t[5] <= '5') return open_stage(t[5] - '0');
        }
    }
    return nullptr;
}

void 生育期日历界面::raise() {
    tk_.call({"wm", "deiconify", window});
    tk_.call({"raise", window});
}

}  // namespace ui
