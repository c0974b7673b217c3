/*
 * Draws a scrolling chart on a Tk canvas, with a row for each field, a column for each year and
 * season and a coloured cell for each crop, and reports clicks on it through a callback. The
 * constructor measures the font first, since the canvas and the drawing take their sizes from
 * those measures. A new layout, a new selection, scrolling and resizing do not draw directly: they
 * ask for one redraw through `schedule`. That redraw clears the canvas and creates the rows and
 * columns in view again, with the headings placed at the view's origin so that they appear fixed.
 * Clicks are turned back into rows and columns with the same measures.
 */
#include "ui/plan/rotation_chart.hpp"

#include "tk/widgets.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ui {

namespace plan = core::plan;

namespace {

// Opaque fill of the top band, the names' column and the corner, which hide the cells scrolled
// under them.
constexpr const char* kHeaderFill = "#f3ead8";
constexpr const char* kGrid = "#c8c8c8";
constexpr const char* kSelected = "#4a6984";  // as the lists' selected rows

// Makes one vector of a braced list, so that several tags go to Tk as a single list argument.
std::vector<std::string> tags(std::initializer_list<std::string> list) { return list; }

}  // namespace

// The numbers are the field's and season's indexes in the plan, not the row and column drawn:
// field 2, season 5 gives "s2_5". The leading letter matters because Tk reads a tag made only of
// digits as an item id.
std::string RotationChart::cell_tag(std::size_t field, std::size_t season) {
    return "s" + std::to_string(field) + "_" + std::to_string(season);
}
std::string RotationChart::crop_tag(std::size_t field, std::size_t season) {
    return "t" + std::to_string(field) + "_" + std::to_string(season);
}
std::string RotationChart::name_tag(std::size_t field) { return "n" + std::to_string(field); }

// `measure` has to run before the canvas is made, because its height and scroll increments come
// from `g_`. The frame is created before its children, as Tk needs the parent to exist.
RotationChart::RotationChart(Services& services, std::string frame_, Pick pick)
    : frame(std::move(frame_)), svc_(services), tk_(services.tk), pick_(std::move(pick)) {
    tk::Interp& tk = tk_;
    canvas = tk::child_path(frame, "canvas");
    xbar = tk::child_path(frame, "xbar");
    ybar = tk::child_path(frame, "ybar");
    legend = tk::child_path(frame, "legend");
    tk.call({"ttk::frame", frame});
    measure();

    // Tk calls this with the view's two fractions whenever the horizontal view changes. Moving the
    // scrollbar is not enough: the names and year labels are drawn at the view's origin, so each
    // scroll needs a redraw to put them back in place.
    commands_.push_back(tk.command([this](const tk::Args& a) {
        tk_.call({xbar, "set", a.at(0), a.at(1)});
        schedule();
    }));
    // The name is copied out now, since `back()` is another command after the next push.
    const std::string xset = commands_.back().name();
    commands_.push_back(tk.command([this](const tk::Args& a) {
        tk_.call({ybar, "set", a.at(0), a.at(1)});
        schedule();
    }));
    const std::string yset = commands_.back().name();
    // With the increments set to a column and a row, one scroll unit moves by exactly one of them
    // and the view comes to rest on whole columns and rows. `-confine` keeps the view inside the
    // scroll region.
    tk.call({"canvas", canvas, "-background", "white", "-highlightthickness", 0, "-borderwidth", 0, "-height",
             g_.top() + 4 * g_.row_height, "-width", svc_.px(400), "-xscrollcommand", xset, "-yscrollcommand", yset,
             "-xscrollincrement", g_.column_width, "-yscrollincrement", g_.row_height, "-takefocus", 1,
             "-confine", 1});
    tk.call({"ttk::scrollbar", ybar, "-orient", "vertical", "-command", std::vector<std::string>{canvas, "yview"}});
    tk.call({"ttk::scrollbar", xbar, "-orient", "horizontal", "-command", std::vector<std::string>{canvas, "xview"}});

    // The legend: a swatch of each family's colour with its name, and what the outline and the mark say.
    tk.call({"ttk::frame", legend});
    int n = 0;
    // The swatches take their colours from `family_colour`, as the cells in `draw` do, so the
    // legend and the chart cannot differ.
    for (store::CropFamily family : store::kCropFamilyOrder) {
        const std::string swatch = tk::child_path(legend, "family" + std::to_string(n++));
        tk.call({"label", swatch, "-text", std::string(store::crop_family_name(family)), "-background",
                 std::string(plan::family_colour(family)), "-foreground", "black", "-relief", "solid", "-borderwidth", 1,
                 "-padx", svc_.px(6), "-font", font_});
        tk.call({"pack", swatch, "-side", "left", "-padx", std::vector<std::string>{"0", std::to_string(svc_.px(4))}});
    }
    const std::string note = tk::child_path(legend, "note");
    tk.call({"ttk::label", note, "-text", "虚线粗框：计划的茬口　红角：检查有“不宜”　橙角：有“注意”"});
    tk.call({"pack", note, "-side", "left", "-fill", "x", "-expand", 1, "-padx", svc_.px(6)});
    // In a narrow window the note wraps within the room the swatches leave it.
    commands_.push_back(tk.command([this, note](const tk::Args& a) {
        // A widget has width 1 until it is laid out; wrapping at that width would put each
        // character on its own line and make the legend very tall.
        if (!a.empty() && std::stoi(a[0]) > 1) tk_.call({note, "configure", "-wraplength", a[0]});
    }));
    tk.bind(note, "<Configure>", commands_.back(), {"%w"});

    tk.call({"grid", canvas, "-row", 0, "-column", 0, "-sticky", "nsew"});
    tk.call({"grid", ybar, "-row", 0, "-column", 1, "-sticky", "ns"});
    tk.call({"grid", xbar, "-row", 1, "-column", 0, "-sticky", "ew"});
    tk.call({"grid", legend, "-row", 2, "-column", 0, "-columnspan", 2, "-sticky", "ew", "-pady",
             std::vector<std::string>{std::to_string(svc_.px(3)), "0"}});
    // Row 0 and column 0 alone have a weight, so the canvas takes all the extra room while the
    // scrollbars and legend keep the size they ask for.
    tk.call({"grid", "rowconfigure", frame, 0, "-weight", 1});
    tk.call({"grid", "columnconfigure", frame, 0, "-weight", 1});

    commands_.push_back(tk.command([this](const tk::Args&) { schedule(); }));
    tk.bind(canvas, "<Configure>", commands_.back());
    commands_.push_back(tk.command([this](const tk::Args& a) { click(std::stoi(a.at(0)), std::stoi(a.at(1))); }));
    tk.bind(canvas, "<Button-1>", commands_.back(), {"%x", "%y"});
    // The wheel: Windows and macOS give a delta, X11 buttons 4 and 5; with Shift it scrolls sideways.
    // The arrow and page keys scroll too once a click has given the chart the focus.
    auto on = [&](const char* event, std::function<void(const tk::Args&)> fn, std::vector<std::string> fields = {}) {
        commands_.push_back(tk.command(std::move(fn)));
        tk.bind(canvas, event, commands_.back(), fields);
    };
    for (const bool sideways : {false, true}) {
        // Only the sign of the delta counts: 120 and 240 both scroll three units up or left. Tk
        // runs the most specific binding, so a wheel turn with Shift does not also scroll
        // vertically.
        on(sideways ? "<Shift-MouseWheel>" : "<MouseWheel>",
           [this, sideways](const tk::Args& a) { wheel(std::stoi(a.at(0)) > 0 ? -3 : 3, sideways); }, {"%D"});
        on(sideways ? "<Shift-Button-4>" : "<Button-4>", [this, sideways](const tk::Args&) { wheel(-3, sideways); });
        on(sideways ? "<Shift-Button-5>" : "<Button-5>", [this, sideways](const tk::Args&) { wheel(3, sideways); });
    }
    for (const auto& [key, units, sideways] : {std::tuple{"<Up>", -1, false}, {"<Down>", 1, false},
                                               {"<Prior>", -10, false}, {"<Next>", 10, false},
                                               {"<Left>", -1, true}, {"<Right>", 1, true}}) {
        // The values are captured as copies, because the list they come from is gone by the time a
        // key is pressed.
        on(key, [this, units = units, sideways = sideways](const tk::Args&) { wheel(units, sideways); });
    }
}

// The waiting callback holds `this`, so it must not run once the chart is gone.
RotationChart::~RotationChart() {
    if (pending_) tk_.cancel(pending_);
}

// Turns the font's real size into the chart's measures, which drawing, scrolling and `click` all
// share. `pad` is set first because the widths below use it. Each width is the larger of a scaled
// minimum and the measured sample: if the three characters measure 45 and `px` returns its
// argument, the column is max(52, 45 + 8 + 10) = 63.
void RotationChart::measure() {
    const int line = tk_.call_int({"font", "metrics", font_, "-linespace"});
    g_.pad = svc_.px(4);
    g_.row_height = line + svc_.px(8);
    g_.year_height = line + svc_.px(4);
    g_.season_height = line + svc_.px(2);
    // A cell holds a name of three characters with room around it; the names' column eight.
    g_.column_width = std::max(svc_.px(52), text_width("马铃薯") + 2 * g_.pad + svc_.px(10));
    g_.name_width = std::max(svc_.px(120), text_width("东大块南坡试验地") + 2 * g_.pad);
}

// Room for one to three rows, then one row more and a scaled 24 for what lies around them. No
// fields count as one row, and seven as three, so a long plan scrolls instead of demanding height.
int RotationChart::least_height(std::size_t fields) const {
    const int rows = static_cast<int>(std::clamp<std::size_t>(fields, 1, 3));
    return g_.top() + rows * g_.row_height + g_.row_height + svc_.px(24);
}

// Each text is measured by Tk once and then remembered, as a redraw asks for the same names again
// and again. The key is the text alone, so a width holds only for `font_` as it was when measured.
int RotationChart::text_width(const std::string& text) {
    auto at = widths_.find(text);
    if (at == widths_.end()) at = widths_.emplace(text, tk_.call_int({"font", "measure", font_, text})).first;
    return at->second;
}

// Returns the text itself when it fits in `room`, otherwise a shortened one. A room of zero or
// less, as a very narrow view can give, ends as "…" alone. The reference points into `fitted_`,
// which a later call may clear, so use it before calling again.
const std::string& RotationChart::fitted(const std::string& text, int room) {
    const auto key = std::make_pair(text, room);
    auto at = fitted_.find(key);
    if (at != fitted_.end()) return at->second;
    std::string shown = text;
    if (text_width(text) > room) {
        // The most whole characters that fit with "…" after them, found by halving: a name of a
        // hundred thousand characters pasted by mistake takes a few measures, not one per character.
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character; skipping them leaves the
            // offset where each character starts, so a cut never splits one.
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
        }
        std::size_t fits = 0, over = starts.size();  // the first `fits` characters fit, the first `over` do not
        while (over - fits > 1) {
            const std::size_t mid = fits + (over - fits) / 2;
            // Measured directly and not through `text_width`, so the trial prefixes do not fill
            // `widths_`. With six characters of which three fit, `mid` is 3 (fits), then 4 (does
            // not), and the loop ends with `fits` at 3.
            if (tk_.call_int({"font", "measure", font_, text.substr(0, starts[mid]) + "…"}) <= room) fits = mid;
            else over = mid;
        }
        shown = text.substr(0, fits == 0 ? 0 : starts[fits]) + "…";
    }
    if (fitted_.size() > 20000) fitted_.clear();
    return fitted_.emplace(key, std::move(shown)).first->second;
}

// Takes over the layout and sizes the scroll region to it. The selection is left as it was, so
// when the plan's indexes have shifted the caller must also call `select`.
void RotationChart::show(plan::ChartLayout layout) {
    layout_ = std::move(layout);
    const int width = g_.name_width + static_cast<int>(layout_.columns.size()) * g_.column_width;
    const int height = g_.top() + static_cast<int>(layout_.rows.size()) * g_.row_height;
    tk_.call({canvas, "configure", "-scrollregion", std::vector<std::string>{"0", "0", std::to_string(width),
                                                                              std::to_string(height)}});
    schedule();
}

// Sets only what is highlighted and does not call `pick_`, so a handler of a click may select here
// without starting another pick. An unchanged selection costs no redraw.
void RotationChart::select(std::optional<std::size_t> field, std::optional<std::size_t> season) {
    if (field == field_ && season == season_) return;
    field_ = field;
    season_ = season;
    schedule();
}

// Any number of requests before Tk is next idle for timers end in one `draw`, because a waiting
// one absorbs the rest.
void RotationChart::schedule() {
    if (pending_) return;
    pending_ = tk_.after(0, [this] {
        // Cleared before drawing, so that a request made during `draw` is queued and not lost.
        pending_ = nullptr;
        draw();
    });
}

void RotationChart::draw_now() {
    // The waiting redraw is dropped, as it would only repeat this one.
    if (pending_) tk_.cancel(pending_);
    pending_ = nullptr;
    draw();
}

void RotationChart::wheel(int units, bool sideways) {
    tk_.call({canvas, sideways ? "xview" : "yview", "scroll", units, "units"});
}

// `x` and `y` are window coordinates, `cx` and `cy` the same point on the scrolled canvas. The
// headings stay fixed in the window, so they are tested with the former; rows and columns are
// found with the latter.
void RotationChart::click(int x, int y) {
    tk_.call({"focus", canvas});
    const double cx = std::stod(tk_.call({canvas, "canvasx", x}));
    const double cy = std::stod(tk_.call({canvas, "canvasy", y}));
    if (y < g_.top() || cy < g_.top()) return;
    // With a top of 40, rows of 24 and the view scrolled by 48, a click at y 70 has `cy` 118, and
    // (118 - 40) / 24 = 3.25 gives row 3. The test above keeps a negative number out of this cast.
    const auto row = static_cast<std::size_t>((cy - g_.top()) / g_.row_height);
    if (row >= layout_.rows.size()) return;
    // Copied before `pick_` runs, because its handler may call `show` and replace `layout_`.
    const std::size_t field = layout_.rows[row].field;
    if (x < g_.name_width || cx < g_.name_width) {
        pick_(field, std::nullopt);
        return;
    }
    const auto column = static_cast<std::size_t>((cx - g_.name_width) / g_.column_width);
    const plan::ChartCell* cell = layout_.cell(row, column);
    // A place without a cell still picks the field, with no season.
    pick_(field, cell ? std::optional<std::size_t>(cell->season) : std::nullopt);
}

void RotationChart::draw() {
    // A redraw queued earlier can come due after the canvas was destroyed.
    if (!tk::window_exists(tk_, canvas)) return;
    tk::Interp& tk = tk_;
    tk.call({canvas, "delete", "all"});
    const int width = tk.call_int({"winfo", "width", canvas});
    const int height = tk.call_int({"winfo", "height", canvas});
    const int vx = static_cast<int>(std::lround(std::stod(tk.call({canvas, "canvasx", 0}))));
    const int vy = static_cast<int>(std::lround(std::stod(tk.call({canvas, "canvasy", 0}))));
    const int top = g_.top();
    const int line_width = std::max(1, svc_.px(1));

    if (layout_.rows.empty()) {
        tk.call({canvas, "create", "text", vx + g_.pad, vy + g_.pad, "-anchor", "nw", "-font", font_, "-text",
                 "还没有地块。添加地块和茬口后，这里按年份画出每块地种过和计划种的作物。", "-fill", "#555"});
        return;
    }
    const std::size_t rows = layout_.rows.size();
    const std::size_t columns = layout_.columns.size();
    // The rows and columns in view, from the first up to but not including the last. Cells start
    // after the names' column, which hides the same width at the left, so the first column is
    // simply `vx` / `column_width`. With columns of 60, names of 120, a width of 400 and `vx` 120,
    // `c0` is 2 and `c1` is 400 / 60 + 1 = 7. The clamps to zero keep a negative value from
    // becoming a huge unsigned one.
    const std::size_t r0 = static_cast<std::size_t>(std::max(0, vy / g_.row_height));
    const std::size_t r1 = std::min(rows, static_cast<std::size_t>(std::max(0, (vy + height - top) / g_.row_height + 1)));
    const std::size_t c0 = static_cast<std::size_t>(std::max(0, vx / g_.column_width));
    const std::size_t c1 =
        std::min(columns, static_cast<std::size_t>(std::max(0, (vx + width - g_.name_width) / g_.column_width + 1)));
    const int right = g_.name_width + static_cast<int>(columns) * g_.column_width;

    // The rows, each with its cells.
    for (std::size_t r = r0; r < r1; ++r) {
        const plan::ChartRow& row = layout_.rows[r];
        const int y = top + static_cast<int>(r) * g_.row_height;
        // An empty selection equals no field, so no row is highlighted then.
        const bool selected_row = field_ == row.field;
        tk.call({canvas, "create", "rectangle", std::max(vx, g_.name_width), y, std::min(vx + width, right), y + g_.row_height,
                 "-fill", selected_row ? "#e4ecf4" : (r % 2 ? "#f7f7f7" : "white"), "-outline", "", "-tags", "stripe"});
        // The search needs each row's cells sorted by column, and so does the loop, which stops at
        // the first cell past the view.
        const auto first = std::lower_bound(row.cells.begin(), row.cells.end(), c0,
                                            [](const plan::ChartCell& c, std::size_t col) { return c.column < col; });
        for (auto it = first; it != row.cells.end() && it->column < c1; ++it) {
            const plan::ChartCell& cell = *it;
            const int x = g_.name_width + static_cast<int>(cell.column) * g_.column_width;
            const int inset = svc_.px(2);
            const int x0 = x + inset, y0 = y + inset, x1 = x + g_.column_width - inset, y1 = y + g_.row_height - inset;
            std::vector<tk::Word> rect{canvas, "create", "rectangle", x0, y0, x1, y1, "-fill",
                                       std::string(plan::family_colour(cell.family)), "-tags",
                                       tags({"cell", cell_tag(row.field, cell.season)})};
            if (cell.planned) {
                for (tk::Word w : {tk::Word("-outline"), tk::Word("#1f3a5f"), tk::Word("-width"), tk::Word(svc_.px(2) + 1),
                                   tk::Word("-dash"), tk::Word("-")}) {
                    rect.push_back(w);
                }
            } else {
                for (tk::Word w : {tk::Word("-outline"), tk::Word("#777777"), tk::Word("-width"), tk::Word(line_width)}) {
                    rect.push_back(w);
                }
            }
            tk.call(rect);
            const std::string& shown = fitted(core::plan::is_blank(cell.crop) ? "？" : cell.crop, x1 - x0 - 2 * g_.pad);
            tk.call({canvas, "create", "text", (x0 + x1) / 2, (y0 + y1) / 2, "-text", shown, "-font", font_, "-fill",
                     "black", "-tags", tags({"crop", crop_tag(row.field, cell.season)})});
            if (cell.worst) {
                // Half the cell's height, but not below a scaled 9, so the corner stays visible
                // with a small font.
                const int size = std::max(svc_.px(9), (y1 - y0) / 2);
                tk.call({canvas, "create", "polygon", x1 - size, y0, x1, y0, x1, y0 + size, "-fill",
                         *cell.worst == plan::Weight::Avoid ? "#c0392b" : "#e67e22", "-outline", "", "-tags",
                         tags({"mark", plan::weight_name(*cell.worst)})});
            }
            if (selected_row && season_ == cell.season) {
                tk.call({canvas, "create", "rectangle", x0 - inset + 1, y0 - inset + 1, x1 + inset - 1, y1 + inset - 1,
                         "-outline", kSelected, "-width", svc_.px(2) + 1, "-tags", "selected"});
            }
        }
    }

    // The years and seasons along the top, over the rows scrolled under them.
    tk.call({canvas, "create", "rectangle", vx, vy, vx + width, vy + top, "-fill", kHeaderFill, "-outline", ""});
    const auto years = layout_.years();
    for (const auto& span : years) {
        // Skips years wholly outside the view; for those the part in view computed below would be
        // empty or reversed.
        if (span.first + span.count <= c0 || span.first >= c1) continue;
        const int x0 = g_.name_width + static_cast<int>(span.first) * g_.column_width;
        const int x1 = x0 + static_cast<int>(span.count) * g_.column_width;
        tk.call({canvas, "create", "line", x0, vy, x0, vy + top, "-fill", kGrid, "-width", line_width});
        // The year's label in the part of its span in view, so it stays readable while scrolling.
        const int left = std::max(x0, vx + g_.name_width), right_in_view = std::min(x1, vx + width);
        tk.call({canvas, "create", "text", (left + right_in_view) / 2, vy + g_.year_height / 2, "-text",
                 fitted(std::to_string(span.year) + "年", right_in_view - left - g_.pad), "-font", font_,
                 "-tags", "year"});
    }
    for (std::size_t c = c0; c < c1; ++c) {
        const int x = g_.name_width + static_cast<int>(c) * g_.column_width;
        tk.call({canvas, "create", "text", x + g_.column_width / 2, vy + g_.year_height + g_.season_height / 2, "-text",
                 layout_.columns[c].season, "-font", font_, "-fill", "#555555", "-tags", "season"});
    }
    tk.call({canvas, "create", "line", vx, vy + top - 1, vx + width, vy + top - 1, "-fill", kGrid, "-width", line_width});

    // The fields' names down the left, over the columns scrolled under them.
    tk.call({canvas, "create", "rectangle", vx, vy + top, vx + g_.name_width, vy + height, "-fill", kHeaderFill,
             "-outline", ""});
    for (std::size_t r = r0; r < r1; ++r) {
        const plan::ChartRow& row = layout_.rows[r];
        const int y = top + static_cast<int>(r) * g_.row_height;
        // Leaves out a name that would lie wholly behind the top band. One partly behind it is
        // drawn, and the corner then covers the overlap.
        if (y + g_.row_height <= vy + top) continue;
        const bool selected = field_ == row.field;
        if (selected) {
            tk.call({canvas, "create", "rectangle", vx, y, vx + g_.name_width, y + g_.row_height, "-fill", kSelected,
                     "-outline", ""});
        }
        tk.call({canvas, "create", "text", vx + g_.pad, y + g_.row_height / 2, "-anchor", "w", "-text",
                 fitted(core::plan::is_blank(row.name) ? "（未命名）" : row.name, g_.name_width - 2 * g_.pad), "-font", font_, "-fill",
                 selected ? "white" : "black", "-tags", tags({"name", name_tag(row.field)})});
    }
    tk.call({canvas, "create", "line", vx + g_.name_width - 1, vy, vx + g_.name_width - 1, vy + height, "-fill", kGrid,
             "-width", line_width});
    // The corner over both.
    tk.call({canvas, "create", "rectangle", vx, vy, vx + g_.name_width - 1, vy + top - 1, "-fill", kHeaderFill,
             "-outline", ""});
    tk.call({canvas, "create", "text", vx + g_.pad, vy + top / 2, "-anchor", "w", "-text",
             fitted("地块＼年份", g_.name_width - 2 * g_.pad), "-font", font_, "-fill", "#555555"});
}

}  // namespace ui
