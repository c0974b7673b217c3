// The rotation chart in the plan window: a canvas with every field a row and every year a column,
// each season a cell coloured by its crop's family with the crop's name in it, the planned seasons
// outlined, a corner mark on a planned season whose checks hold 不宜 or 注意, the years along the top
// and the fields' names down the left staying in view while the chart scrolls, and a legend of the
// families below it.
//
// Only the rows and columns in view are drawn: the chart redraws what is visible when it scrolls or
// changes size (once per burst of events), so a plan of a thousand fields scrolls as quickly as one
// of ten.
#pragma once

#include "core/field_plan_chart.hpp"
#include "tk/tk.hpp"
#include "ui/services.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class RotationChart {
public:
    // A click on a season's cell picks that field and season; on a field's name or an empty cell,
    // that field (season none).
    using Pick = std::function<void(std::size_t field, std::optional<std::size_t> season)>;

    // Builds the chart in a new frame `frame` (its parent must exist); the caller places the frame.
    RotationChart(Services& services, std::string frame, Pick pick);
    ~RotationChart();
    RotationChart(const RotationChart&) = delete;
    RotationChart& operator=(const RotationChart&) = delete;

    // The plan changed: the chart shows this layout from now on.
    void show(core::plan::ChartLayout layout);
    // The field and season selected in the window's lists, drawn picked out.
    void select(std::optional<std::size_t> field, std::optional<std::size_t> season);
    // Draws what is in view now, rather than once the events being handled are done.
    void draw_now();

    const core::plan::ChartLayout& layout() const { return layout_; }
    // The height the chart needs to show its years and `fields` rows (at least one, at most three:
    // more are scrolled to), with its bar.
    int least_height(std::size_t fields) const;

    // The tags of a season's cell (its rectangle) and of the crop name written in it, and of a
    // field's name on the left.
    static std::string cell_tag(std::size_t field, std::size_t season);
    static std::string crop_tag(std::size_t field, std::size_t season);
    static std::string name_tag(std::size_t field);

    std::string frame, canvas, xbar, ybar, legend;

private:
    struct Geometry {
        int name_width = 0, column_width = 0, row_height = 0, year_height = 0, season_height = 0, pad = 0;
        int top() const { return year_height + season_height; }
    };
    void measure();
    void schedule();
    void draw();
    void click(int x, int y);
    void wheel(int units, bool sideways);
    // `text` cut with "…" to fit `room` pixels in the chart's font (remembered, names repeat).
    const std::string& fitted(const std::string& text, int room);
    int text_width(const std::string& text);

    Services& svc_;
    tk::Interp& tk_;
    Pick pick_;
    std::vector<tk::Command> commands_;
    tk::Interp::TimerId pending_ = nullptr;
    core::plan::ChartLayout layout_;
    Geometry g_;
    std::optional<std::size_t> field_, season_;
    std::map<std::string, int> widths_;
    std::map<std::pair<std::string, int>, std::string> fitted_;
    std::string font_ = "TkDefaultFont";
};

}  // namespace ui
