// The rotation chart of a plan: every field a row, every year a column, each season a cell coloured
// by its crop's family. What the window's canvas and the report's picture both draw, laid out once
// here so that the two always agree. No toolkit here.
#pragma once

#include "core/field_plan.hpp"
#include "core/field_plan_rules.hpp"
#include "store/crops.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::plan {

// The fill of a family's cells, "#rrggbb": light enough for black text on it, and each of a
// different lightness so that the families stay apart on a grey print too.
std::string_view family_colour(store::CropFamily family);

// One sub-column of the chart: a season of a year that some field has. A year's seasons sit side by
// side in its column, in the order of the year; a year no field has a season in has no column.
struct ChartColumn {
    int year = 0;
    int slot = 0;  // 春 0 … 冬 3
    std::string season;
};

struct ChartCell {
    std::size_t season = 0;  // its index in the field's seasons
    std::size_t column = 0;  // its index in the chart's columns
    std::string crop;
    store::CropFamily family = store::CropFamily::Other;
    bool planned = false;
    // The heaviest of a planned season's checks when it is 不宜 or 注意; none otherwise (a season
    // that is not planned is not checked, as in the window's list of checks).
    std::optional<Weight> worst;
};

struct ChartRow {
    std::size_t field = 0;  // its index in the plan
    std::string name;
    std::vector<ChartCell> cells;  // in the order of the columns
};

struct ChartLayout {
    std::vector<ChartColumn> columns;  // in the order of years and seasons
    std::vector<ChartRow> rows;        // the fields in the user's order
    // Seasons left out: without a usable year or season (the lists show them).
    std::size_t left_out = 0;
    // The first column of each year, and how many columns the year has, for the year labels.
    struct YearSpan {
        int year = 0;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::vector<YearSpan> years() const;
    // The cell of a field's row in a column, or null.
    const ChartCell* cell(std::size_t row, std::size_t column) const;
};

ChartLayout chart_layout(const FieldPlan& plan, const Knowledge& knowledge);

// The inline SVG pictures of the chart for the report: bands of at most `max_columns` columns, each
// band one <svg> sized to fit an A4 page's width, every field in every band. Names are <text>, so a
// browser's search finds them. Empty when no field has a season to show.
std::string chart_svg(const ChartLayout& layout, std::size_t max_columns = 10);

}  // namespace core::plan
