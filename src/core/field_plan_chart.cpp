/*
 * Turns a rotation plan into a picture in two steps. chart_layout builds a grid with a column for
 * each year and season in use and a row for each field, with repeats and unusable seasons counted
 * and left out. chart_svg then draws that grid as SVG text from the layout alone, a legend first
 * and then one or more bands of columns. Cells refer to columns by index, so the sorted order of
 * columns and of the cells in a row is what the lookup, the year grouping and the banding rest on.
 * The drawing helpers all append to one output string.
 */
#include "core/field_plan_chart.hpp"

#include "core/field_plan_report.hpp"
#include "store/utf8.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

namespace core::plan {

// Cells and legend both take their fill from here, so the two cannot disagree. The switch has no
// default, and a value outside the enumeration falls through to the same grey as Other.
std::string_view family_colour(store::CropFamily family) {
    switch (family) {
        case store::CropFamily::Peanut: return "#d9822b";
        case store::CropFamily::Legume: return "#6fbf73";
        case store::CropFamily::Cereal: return "#f5de7a";
        case store::CropFamily::Root: return "#9a6fb0";
        case store::CropFamily::Oil: return "#fff9de";
        case store::CropFamily::Vegetable: return "#9fd8e8";
        case store::CropFamily::Other: return "#c4c4c4";
    }
    return "#c4c4c4";
}

// Groups neighbouring columns of one year into spans of year, first column and count. It compares
// only with the last span, so the columns must be sorted by year. Columns 2024 春, 2024 秋, 2025 夏
// give {2024, 0, 2} and {2025, 2, 1}.
std::vector<ChartLayout::YearSpan> ChartLayout::years() const {
    std::vector<YearSpan> spans;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (spans.empty() || spans.back().year != columns[i].year) spans.push_back({columns[i].year, i, 0});
        ++spans.back().count;
    }
    return spans;
}

// Binary search in the row, which works only because chart_layout leaves the cells sorted by
// column with no column twice. A row out of range or a season the field does not have gives null.
// The pointer leads into the layout and lasts only as long as that row's cells are unchanged.
const ChartCell* ChartLayout::cell(std::size_t row, std::size_t column) const {
    if (row >= rows.size()) return nullptr;
    const auto& cells = rows[row].cells;
    auto at = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const ChartCell& c, std::size_t col) { return c.column < col; });
    return at != cells.end() && at->column == column ? &*at : nullptr;
}

// Works in two passes, since a column's index is known only once the seasons of all fields have
// been gathered. A field with no usable season still gets its row, with no cells in it.
ChartLayout chart_layout(const FieldPlan& plan, const Knowledge& knowledge) {
    ChartLayout layout;
    // The columns: every (year, season) some field has, in order.
    std::map<std::pair<int, int>, std::size_t> column_of;
    for (const Field& field : plan.fields) {
        for (const Season& s : field.seasons) {
            const int slot = season_index(s.season);
            // The 0 is only a placeholder. The map sorts its keys by year and then by place in the
            // year, and the loop below numbers them in that order.
            if (s.year > 0 && slot >= 0) column_of.emplace(std::pair{s.year, slot}, 0);
        }
    }
    for (auto& [key, index] : column_of) {
        index = layout.columns.size();
        layout.columns.push_back({key.first, key.second, season_names()[static_cast<std::size_t>(key.second)]});
    }
    layout.rows.reserve(plan.fields.size());
    for (std::size_t f = 0; f < plan.fields.size(); ++f) {
        const Field& field = plan.fields[f];
        ChartRow row{f, field.name, {}};
        for (std::size_t i = 0; i < field.seasons.size(); ++i) {
            const Season& s = field.seasons[i];
            const int slot = season_index(s.season);
            // The exact opposite of the test in the first pass, so the column_of.at below always
            // finds its key.
            if (s.year <= 0 || slot < 0) {
                ++layout.left_out;
                continue;
            }
            ChartCell cell;
            // The index in the field's own list, kept because sorting the cells by column loses
            // the user's order.
            cell.season = i;
            cell.column = column_of.at({s.year, slot});
            cell.crop = s.crop;
            cell.family = store::crop_family(s.crop);
            cell.planned = s.planned;
            // Only a planned season with a crop is checked; past seasons carry no warning mark.
            if (s.planned && !s.crop.empty()) {
                for (const Check& c : check_season(field, i, knowledge)) {
                    // Keeps the gravest result whatever order the checks come in: Avoid replaces
                    // anything, Mind only fills an empty place, and other weights leave no mark.
                    if (c.weight == Weight::Avoid || (c.weight == Weight::Mind && !cell.worst)) cell.worst = c.weight;
                }
            }
            row.cells.push_back(std::move(cell));
        }
        // The sort must be stable: seasons sharing a column stay in listed order, and std::unique
        // then keeps the first of them.
        std::stable_sort(row.cells.begin(), row.cells.end(),
                         [](const ChartCell& a, const ChartCell& b) { return a.column < b.column; });
        // A season twice in one year (a file edited by hand): the first one listed is drawn.
        const auto dup = std::unique(row.cells.begin(), row.cells.end(),
                                     [](const ChartCell& a, const ChartCell& b) { return a.column == b.column; });
        // Counted before the erase, which makes dup invalid. A field with 2025 夏 listed twice adds
        // one here.
        layout.left_out += static_cast<std::size_t>(row.cells.end() - dup);
        row.cells.erase(dup, row.cells.end());
        layout.rows.push_back(std::move(row));
    }
    return layout;
}

namespace {

// The picture's measures, in CSS pixels: a band of ten columns is as wide as an A4 page's text.
constexpr int kNameWidth = 120;
constexpr int kColumnWidth = 56;
constexpr int kRowHeight = 24;
constexpr int kYearHeight = 20;
constexpr int kSeasonHeight = 18;
constexpr int kFontSize = 13;
constexpr int kPad = 4;

// How wide a text comes out at the font size: a Chinese character a full em, any other character
// about six tenths of one. A browser's fonts differ a little; the room left around names covers it.
double text_width(std::string_view text) {
    double width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const store::utf8::Decoded d = store::utf8::decode(text, at, store::utf8::Rules::Shape);
        width += d.code_point < 0x2E80 ? 0.6 : 1.0;
        at += d.length;
    }
    return width * kFontSize;
}

// The first characters of `text` that, with "…", fit in `room` pixels.
std::string cut_to(std::string_view text, double room) {
    std::string out;
    // Counting the ellipsis first means the result still fits once it is added. With 42 pixels of
    // room, 13 go to it and two Chinese characters take 26, making 39; a third would make 52.
    double width = kFontSize;  // the ellipsis
    for (std::size_t at = 0; at < text.size();) {
        const store::utf8::Decoded d = store::utf8::decode(text, at, store::utf8::Rules::Shape);
        width += (d.code_point < 0x2E80 ? 0.6 : 1.0) * kFontSize;
        if (width > room) break;
        out.append(text.substr(at, d.length));
        at += d.length;
    }
    return out + "…";
}

// A <text> that fits in `room`: the whole name, squeezed a little when it is a little too long (so
// that the browser's search still finds it), cut with "…" and the whole name kept as its title when
// it is far too long.
void append_text(std::string& out, std::string_view text, double x, double y, double room, const char* anchor,
                 const char* extra = "") {
    // The tag is left open here so that each branch below can add its own attributes before
    // closing it. anchor and extra go in unescaped and must be ready markup, extra with a leading
    // space, and short enough for this buffer, as snprintf cuts off what does not fit.
    char place[96];
    std::snprintf(place, sizeof place, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\"%s", x, y, anchor, extra);
    out += place;
    const double width = text_width(text);
    if (width <= room) {
        out += ">" + html_escaped(text) + "</text>";
    } else if (width <= room * 1.6) {
        std::snprintf(place, sizeof place, " textLength=\"%.1f\" lengthAdjust=\"spacingAndGlyphs\">", room);
        out += place + html_escaped(text) + "</text>";
    } else {
        out += "><title>" + html_escaped(text) + "</title>" + html_escaped(cut_to(text, room)) + "</text>";
    }
}

std::string number(int n) { return std::to_string(n); }

// Draws columns first to first + count, which must lie within the layout, as an SVG of its own.
// Every field's row is repeated in each band, even where it has no cell there.
void append_band(std::string& out, const ChartLayout& layout, std::size_t first, std::size_t count) {
    const int width = kNameWidth + static_cast<int>(count) * kColumnWidth;
    const int top = kYearHeight + kSeasonHeight;
    // The extra pixel leaves room for the lower border of the last row.
    const int height = top + static_cast<int>(layout.rows.size()) * kRowHeight + 1;
    out += "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
           "\" role=\"img\" aria-label=\"轮作图\" font-size=\"" + number(kFontSize) + "\">";
    // The year labels over their seasons.
    for (std::size_t c = first; c < first + count;) {
        // The run stops at the band's edge as well as at a change of year, so a year split between
        // bands gets its label in both.
        std::size_t n = 0;
        while (c + n < first + count && layout.columns[c + n].year == layout.columns[c].year) ++n;
        const int x = kNameWidth + static_cast<int>(c - first) * kColumnWidth;
        const int w = static_cast<int>(n) * kColumnWidth;
        out += "<rect x=\"" + number(x) + "\" y=\"0\" width=\"" + number(w) + "\" height=\"" + number(kYearHeight) +
               "\" fill=\"#f3ead8\" stroke=\"#999\"/>";
        append_text(out, number(layout.columns[c].year) + "年", x + w / 2.0, kYearHeight - 5, w - kPad, "middle",
                    " font-weight=\"bold\"");
        c += n;
    }
    for (std::size_t c = first; c < first + count; ++c) {
        const int x = kNameWidth + static_cast<int>(c - first) * kColumnWidth;
        append_text(out, layout.columns[c].season, x + kColumnWidth / 2.0, top - 4, kColumnWidth - kPad, "middle",
                    " fill=\"#555\"");
    }
    for (std::size_t r = 0; r < layout.rows.size(); ++r) {
        const ChartRow& row = layout.rows[r];
        const int y = top + static_cast<int>(r) * kRowHeight;
        out += "<g class=\"field\">";
        out += "<rect x=\"0\" y=\"" + number(y) + "\" width=\"" + number(width) + "\" height=\"" + number(kRowHeight) +
               "\" fill=\"" + (r % 2 ? "#f7f7f7" : "#ffffff") + "\" stroke=\"#ddd\"/>";
        append_text(out, is_blank(row.name) ? "（未命名地块）" : row.name, kPad, y + kRowHeight - 7, kNameWidth - 2 * kPad,
                    "start");
        for (const ChartCell& cell : row.cells) {
            // Must come before the subtraction below, which is unsigned and would wrap for a
            // column left of the band.
            if (cell.column < first || cell.column >= first + count) continue;
            const int x = kNameWidth + static_cast<int>(cell.column - first) * kColumnWidth;
            // The planned case closes the stroke-width attribute inside its own text and opens
            // stroke-dasharray, whose closing quote is the one added after it.
            out += "<rect class=\"cell\" x=\"" + number(x + 1) + "\" y=\"" + number(y + 2) + "\" width=\"" +
                   number(kColumnWidth - 2) + "\" height=\"" + number(kRowHeight - 4) + "\" fill=\"" +
                   std::string(family_colour(cell.family)) + "\" stroke=\"" + (cell.planned ? "#1f3a5f" : "#666") +
                   "\" stroke-width=\"" + (cell.planned ? "2.5\" stroke-dasharray=\"5 3" : "1") + "\"/>";
            append_text(out, is_blank(cell.crop) ? "？" : cell.crop, x + kColumnWidth / 2.0, y + kRowHeight - 7,
                        kColumnWidth - 2 * kPad - 6, "middle");
            if (cell.worst) {
                // The right edge of the cell's rectangle (x + 1 plus 54). The mark is a triangle
                // of 11 by 11 pixels in the upper right corner, drawn after the crop name and so
                // on top of it.
                const int right = x + kColumnWidth - 1;
                out += "<path d=\"M" + number(right - 11) + " " + number(y + 2) + "H" + number(right) + "V" +
                       number(y + 13) + "Z\" fill=\"" + (*cell.worst == Weight::Avoid ? "#c0392b" : "#e67e22") +
                       "\"><title>" + html_escaped(weight_name(*cell.worst)) + "</title></path>";
            }
        }
        out += "</g>";
    }
    out += "</svg>\n";
}

void append_legend(std::string& out) {
    const int swatch = 16;
    const int step = 96;
    const int width = static_cast<int>(store::kCropFamilyOrder.size()) * step;
    out += "<svg class=\"legend\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) +
           "\" height=\"22\" viewBox=\"0 0 " + number(width) + " 22\" font-size=\"" + number(kFontSize) + "\">";
    int x = 0;
    for (store::CropFamily family : store::kCropFamilyOrder) {
        out += "<rect x=\"" + number(x + 1) + "\" y=\"3\" width=\"" + number(swatch) + "\" height=\"" + number(swatch) +
               "\" fill=\"" + std::string(family_colour(family)) + "\" stroke=\"#666\"/>";
        append_text(out, store::crop_family_name(family), x + swatch + 5, 16, step - swatch - 8, "start");
        x += step;
    }
    out += "</svg>\n";
}

}  // namespace

// A plan without a usable season gives an empty text, without even a legend.
std::string chart_svg(const ChartLayout& layout, std::size_t max_columns) {
    if (layout.columns.empty()) return {};
    // With 0 the loop that splits long years would take nothing off count and never end.
    if (max_columns == 0) max_columns = 1;
    std::string out;
    out.reserve(1024 + layout.rows.size() * layout.columns.size() * 260);
    append_legend(out);
    // Bands of whole years where a year fits, so that a year's seasons stay together.
    const auto years = layout.years();
    std::size_t first = 0, count = 0;
    for (const auto& span : years) {
        // Closes the band before a year that would overfill it. With a limit of 10 and years of 4,
        // 4 and 3 columns, the third would make 11, so a band of 8 is drawn and the 3 start the
        // next.
        if (count > 0 && count + span.count > max_columns) {
            append_band(out, layout, first, count);
            first += count;
            count = 0;
        }
        count += span.count;
        // Reached only when a single year is wider than a band. With a limit of 3, a year of 4
        // gives a full band and leaves 1 column, which may share the next band with the following
        // year.
        while (count > max_columns) {
            append_band(out, layout, first, max_columns);
            first += max_columns;
            count -= max_columns;
        }
    }
    if (count > 0) append_band(out, layout, first, count);
    return out;
}

}  // namespace core::plan
