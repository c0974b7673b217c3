#include "core/field_plan_report.hpp"

#include "core/field_plan_chart.hpp"
#include "core/messages.hpp"

namespace core::plan {

std::string html_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// Escaped, each line break a <br>: "\n", "\r\n" and a lone "\r" (a file from an old Mac) alike,
// so that no line runs into the next and none is doubled.
std::string lines(std::string_view text) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find_first_of("\r\n", at);
        out += html_escaped(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return out;
        out += "<br>";
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

const char* weight_class(Weight w) {
    switch (w) {
    case Weight::Avoid: return "avoid";
    case Weight::Mind: return "mind";
    case Weight::Note: return "note";
    }
    return "note";
}

void append_checks(std::string& out, const std::vector<Check>& checks) {
    out += "<ul class=\"checks\">";
    for (const Check& c : checks) {
        out += "<li class=\"";
        out += weight_class(c.weight);
        out += "\"><span class=\"weight\">" + html_escaped(weight_name(c.weight)) + "</span> ";
        out += lines(c.sentence);
        out += "<div class=\"why\">原因：" + lines(c.reason) + "　出处：[" + html_escaped(c.source) + "]</div></li>";
    }
    out += "</ul>";
}

std::string season_title(int year, const std::string& season) {
    return (year == 0 ? std::string("（年份不明）") : std::to_string(year) + "年") + season + "季";
}

const char* const kStyle =
    "body{font-family:\"Microsoft YaHei\",\"Noto Sans CJK SC\",\"WenQuanYi Micro Hei\",sans-serif;margin:2em;"
    "color:#222;line-height:1.5}"
    "h1{font-size:1.6em;margin-bottom:.2em}h2{font-size:1.3em;border-bottom:2px solid #8a6d3b;margin-top:1.6em}"
    "h3{font-size:1.05em;margin:1em 0 .3em}"
    "table{border-collapse:collapse;width:100%;margin:.5em 0}th,td{border:1px solid #999;padding:.25em .5em;"
    "text-align:left;vertical-align:top}th{background:#f3ead8}tr.planned td{background:#fff8e0}"
    "ul.checks{list-style:none;padding-left:0}ul.checks li{margin:.4em 0;padding:.3em .5em;border-left:5px solid #999}"
    "li.avoid{border-color:#c0392b!important}li.mind{border-color:#e67e22!important}li.note{border-color:#2e86c1!important}"
    ".weight{font-weight:bold;margin-right:.3em}li.avoid .weight{color:#c0392b}li.mind .weight{color:#b9770e}"
    "li.note .weight{color:#2e86c1}.why{font-size:.9em;color:#555}.meta{color:#555}.ok{color:#1e8449}"
    "ol.ranked li{margin:.4em 0}section{page-break-inside:auto}h2,h3{page-break-after:avoid}"
    "svg.chart,svg.legend{display:block;max-width:100%;height:auto;margin:.4em 0}svg text{font-family:inherit}"
    "svg{-webkit-print-color-adjust:exact;print-color-adjust:exact}svg.chart{page-break-inside:auto}"
    "@media print{body{margin:1cm}section.field{page-break-before:auto}}";

}  // namespace

std::string report_html(const FieldPlan& plan, const Knowledge& knowledge, std::string_view made) {
    std::string out;
    out.reserve(4096 + plan.fields.size() * 4096);
    out += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>轮作计划报告</title>\n<style>";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<h1>轮作计划报告</h1>\n";
    out += "<p class=\"meta\">共 " + std::to_string(plan.fields.size()) + " 块地";
    if (!made.empty()) out += "，" + html_escaped(made) + "生成";
    out += "。检查的依据和出处见程序的资料出处记录；除草剂的后茬间隔以产品标签为准。</p>\n";
    if (plan.fields.empty()) out += "<p>还没有记录任何地块。</p>\n";
    const ChartLayout chart = chart_layout(plan, knowledge);
    if (!chart.columns.empty()) {
        out += "<section class=\"rotation-chart\">\n<h2>轮作图</h2>\n<p class=\"meta\">每块地一行，每年一栏，"
               "一年的几季并排；颜色是作物的类别。虚线粗框是计划的茬口，右上角红色三角是检查中有“不宜”，橙色三角是有“注意”。";
        if (chart.left_out > 0) {
            out += "另有 " + std::to_string(chart.left_out) + " 个茬口的年份或季节不明，图中没有画出。";
        }
        out += "</p>\n" + chart_svg(chart) + "</section>\n";
    }
    for (const Field& field : plan.fields) {
        out += "<section class=\"field\">\n<h2>" + html_escaped(is_blank(field.name) ? "（未命名地块）" : field.name) + "</h2>\n";
        out += "<p class=\"meta\">面积：" + (field.area ? html_escaped(area_text(*field.area)) + " 亩" : std::string("未填")) +
               "　地区：" + html_escaped(is_blank(field.region) ? "未填" : field.region) +
               "　土壤：" + html_escaped(is_blank(field.soil) ? "未填" : field.soil);
        if (!field.note.empty()) out += "<br>备注：" + lines(field.note);
        out += "</p>\n";
        if (field.seasons.empty()) {
            out += "<p>还没有茬口记录。</p>\n";
        } else {
            out += "<table><thead><tr><th>年份</th><th>季节</th><th>作物</th><th>除草剂</th><th>病虫害</th><th>计划</th></tr></thead><tbody>";
            for (const Season& s : field.seasons) {
                out += s.planned ? "<tr class=\"planned\">" : "<tr>";
                out += "<td>" + (s.year == 0 ? std::string("？") : std::to_string(s.year)) + "</td>";
                out += "<td>" + html_escaped(s.season) + "</td><td>" + html_escaped(s.crop) + "</td>";
                out += "<td>" + html_escaped(enumerated(s.herbicides)) + "</td><td>" + html_escaped(enumerated(s.problems)) + "</td>";
                out += std::string("<td>") + (s.planned ? "计划" : "") + "</td></tr>";
            }
            out += "</tbody></table>\n";
        }
        for (std::size_t i = 0; i < field.seasons.size(); ++i) {
            const Season& s = field.seasons[i];
            if (!s.planned) continue;
            out += "<h3>" + html_escaped(season_title(s.year, s.season) + " " + (is_blank(s.crop) ? "（未填作物）" : s.crop)) +
                   "（计划）的检查</h3>\n";
            const std::vector<Check> checks = check_season(field, i, knowledge);
            if (checks.empty()) {
                out += "<p class=\"ok\">按已记录的茬口，没有发现问题。</p>\n";
            } else {
                append_checks(out, checks);
            }
        }
        const Slot slot = next_slot(field);
        out += "<h3>推荐下一茬" +
               (slot.year == 0 ? std::string() : "（" + html_escaped(season_title(slot.year, slot.season)) + "）") +
               "</h3>\n<ol class=\"ranked\">";
        for (const RankedCrop& r : rank_next_crops(field, knowledge)) {
            out += "<li><b>" + html_escaped(r.crop) + "</b>";
            if (r.checks.empty()) {
                out += "：按已记录的茬口，没有发现问题。";
            } else {
                append_checks(out, r.checks);
            }
            out += "</li>";
        }
        out += "</ol>\n</section>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace core::plan
