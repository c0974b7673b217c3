// The rotation plan at the size of an extension agent's records: 1,000 fields of 20 seasons each.
// Times opening the plan's file (read + parse), checking every planned season and ranking the next
// crops of every field, laying out the rotation chart and drawing it as the report's picture, and
// writing the report page, each the median of several runs; then opening a county's records of
// 100,000 one-season fields.
//
// usage: tesmir_field_plan_bench --store=data_bank_dict.txt [--intervals=除草剂后茬表.txt] --work=FOLDER [--repeat=N]
#include "core/field_plan.hpp"
#include "core/field_plan_chart.hpp"
#include "core/field_plan_report.hpp"
#include "core/field_plan_rules.hpp"
#include "platform/files.hpp"
#include "store/json_form.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace plan = core::plan;

// Matches only the joined form "--name=value", and the first such argument wins. The "=" is part
// of the prefix, so "--work" cannot match a longer option name that begins the same way. An option
// given with nothing after "=" returns an empty string, not the fallback.
std::string arg(int argc, char** argv, const std::string& name, const std::string& fallback = {}) {
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
    }
    return fallback;
}

// 1,000 fields, each with ten years of a spring and a winter season, the last one planned.
plan::FieldPlan make_plan() {
    const std::vector<std::string> crops = {"花生", "玉米", "小麦", "花生", "大豆", "甘薯", "水稻", "油菜"};
    // Runs parallel to crops: both are indexed by the same k, so the two lists must keep the same
    // length and order.
    const std::vector<std::vector<std::string>> herbicides = {
        {"乙草胺"}, {"烟嘧磺隆", "莠去津"}, {"唑啉草酯"}, {"咪唑乙烟酸"}, {}, {"二氯吡啶酸·草除灵"}, {"二氯喹啉酸"}, {}};
    const std::vector<std::vector<std::string>> problems = {{}, {"白绢病"}, {}, {"根结线虫"}, {}, {}, {"青枯病"}, {"蛴螬"}};
    const auto& regions = plan::region_names();
    plan::FieldPlan p;
    for (int f = 0; f < 1000; ++f) {
        plan::Field field;
        field.name = "地块" + std::to_string(f + 1);
        // % and * bind alike, left to right, so this is 1 + (f % 17) * 0.5: field 0 gets 1.0,
        // field 16 gets 9.0, and field 17 starts again at 1.0.
        field.area = 1 + f % 17 * 0.5;
        field.region = regions[static_cast<std::size_t>(f) % regions.size()];
        // Uses the first four soils in turn, so soil_names() must hold at least four.
        field.soil = plan::soil_names()[static_cast<std::size_t>(f) % 4];
        field.note = f % 5 == 0 ? "靠河，排水差" : "";
        for (int s = 0; s < 20; ++s) {
            plan::Season season;
            // Integer division puts two seasons in each year: s = 0 and 1 fall in 2016, s = 18 and
            // 19 in 2025.
            season.year = 2016 + s / 2;
            season.season = s % 2 == 0 ? "春" : "冬";
            // Each field starts one crop further along the cycle. Field 0 opens with index 0,
            // field 1 with index 1, and season 19 of field 0 lands on 19 % 8 = 3.
            const std::size_t k = static_cast<std::size_t>(f + s) % crops.size();
            season.crop = crops[k];
            season.herbicides = herbicides[k];
            // The factor 7 shifts the problems against the crops from field to field: at s = 0,
            // field 1 has crop 1 but problem 7. Without it every field would pair a crop with the
            // same problem.
            season.problems = problems[static_cast<std::size_t>(f * 7 + s) % problems.size()];
            season.planned = s == 19;
            field.seasons.push_back(season);
        }
        p.fields.push_back(field);
    }
    return p;
}

// Runs the step repeat times and returns the middle time, the upper of the two middle ones when
// repeat is even (4 runs give ms[2]). repeat must be at least 1. What the step assigns to captured
// variables stays as the last run left it.
double median_ms(int repeat, const std::function<void()>& step) {
    std::vector<double> ms;
    for (int i = 0; i < repeat; ++i) {
        const auto start = Clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string store_file = arg(argc, argv, "store"), intervals_file = arg(argc, argv, "intervals"),
                      work = arg(argc, argv, "work");
    const int repeat = std::stoi(arg(argc, argv, "repeat", "5"));
    if (store_file.empty() || work.empty()) {
        std::cerr << "usage: tesmir_field_plan_bench --store=STORE --work=FOLDER [--intervals=TABLE] [--repeat=N]\n";
        return 2;
    }
    const platform::ReadResult store_bytes = platform::read_file(platform::to_path(store_file));
    const store::ParseResult store = store::parse_json(store_bytes.data);
    if (!store.ok) {
        std::cerr << "cannot read the store " << store_file << "\n";
        return 1;
    }
    std::vector<plan::IntervalRow> rows = {{"咪唑乙烟酸", "油菜", 36, "TC"}, {"咪唑乙烟酸", "甜菜", 48, "TC"},
                                           {"二氯吡啶酸", "花生", 12, "ELB"}, {"二氯喹啉酸", "花生", 12, "ELK"},
                                           {"莠去津", "花生", 12, "YQJ"}};
    if (!intervals_file.empty()) {
        const platform::ReadResult table = platform::read_file(platform::to_path(intervals_file));
        // If the table cannot be read, the five built-in rows stay in use without a message; the
        // row count in the first printed line shows how many were used.
        if (table.ok) rows = core::parse_carry_over_table(table.data, nullptr);
    }
    const plan::Knowledge knowledge = plan::knowledge_from(store.value, rows);

    const std::filesystem::path folder = platform::to_path(work);
    std::filesystem::create_directories(folder);
    const std::filesystem::path plan_file = folder / platform::to_path("轮作记录.json");
    const std::filesystem::path report_file = folder / platform::to_path(plan::kReportFileName);
    // The file must exist before the first timing, which reads it back. The write returns a
    // message on failure and nothing on success.
    if (auto err = platform::write_file_atomic(plan_file, plan::to_text(make_plan()))) {
        std::cerr << *err << "\n";
        return 1;
    }

    // Filled by the opening step below and used by every later step on the plan, so that step has
    // to run first.
    plan::FieldPlan opened;
    std::size_t checks = 0, ranked = 0, report_bytes = 0;
    const double open_ms = median_ms(repeat, [&] {
        const platform::ReadResult bytes = platform::read_file(plan_file);
        opened = plan::read_plan_text(bytes.data).plan;
    });
    const double check_ms = median_ms(repeat, [&] {
        // Reset in each run, so the printed counts are those of one run and not multiplied by
        // repeat.
        checks = ranked = 0;
        for (const plan::Field& field : opened.fields) {
            for (std::size_t i = 0; i < field.seasons.size(); ++i) {
                if (field.seasons[i].planned) checks += plan::check_season(field, i, knowledge).size();
            }
            // Ranking runs once per field, whether or not a season is planned.
            for (const auto& r : plan::rank_next_crops(field, knowledge)) ranked += r.checks.size();
        }
    });
    std::size_t chart_cells = 0, svg_bytes = 0;
    const double chart_ms = median_ms(repeat, [&] {
        const plan::ChartLayout chart = plan::chart_layout(opened, knowledge);
        chart_cells = 0;
        for (const auto& row : chart.rows) chart_cells += row.cells.size();
    });
    // The layout is computed again inside this step, so the time for the picture alone is roughly
    // this figure less chart_ms.
    const double svg_ms = median_ms(repeat, [&] { svg_bytes = plan::chart_svg(plan::chart_layout(opened, knowledge)).size(); });
    const double report_ms = median_ms(repeat, [&] {
        const std::string html = plan::report_html(opened, knowledge, "2026年3月8日");
        report_bytes = html.size();
        // A failed write is printed but does not stop the runs.
        if (auto err = platform::write_file_atomic(report_file, html)) std::cerr << *err << "\n";
    });
    const double save_ms = median_ms(repeat, [&] {
        if (auto err = platform::write_file_atomic(plan_file, plan::to_text(opened))) std::cerr << *err << "\n";
    });
    // A county's records in one file: 100,000 fields of one season each, a name given twice among
    // them. Every name is looked for among those before it as the file is read.
    std::string county = R"({"地块": [)";
    for (int f = 0; f < 100000; ++f) {
        // Every object ends with a comma, which is valid only because one more object is appended
        // after the loop.
        county += "{\"名称\": \"地块" + std::to_string(f + 1) + "\", \"茬口\": [{\"年份\": 2025, \"季节\": \"春\", \"作物\": \"花生\"}]},";
    }
    // Repeats the name made at f = 77776 and closes the list, so the text holds 100,001 entries.
    county += R"({"名称": "地块77777"}]})";
    std::size_t county_problems = 0;
    // Parses from memory, with no file read, and at most three times: the default repeat of 5
    // gives 3 runs, of which the second fastest counts.
    const double county_ms = median_ms(std::min(repeat, 3), [&] { county_problems = plan::read_plan_text(county).problems.size(); });
    std::printf("plan: %zu fields x 20 seasons, file %ju bytes; %zu interval rows\n", opened.fields.size(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(plan_file)), rows.size());
    std::printf("open (read + parse)            %8.1f ms\n", open_ms);
    std::printf("check planned seasons + rank   %8.1f ms  (%zu checks, %zu reasons of ranked crops)\n", check_ms, checks,
                ranked);
    std::printf("chart layout (checks included) %8.1f ms  (%zu cells)\n", chart_ms, chart_cells);
    std::printf("chart layout + report picture  %8.1f ms  (%zu bytes of SVG)\n", svg_ms, svg_bytes);
    std::printf("report page, built and written %8.1f ms  (%zu bytes)\n", report_ms, report_bytes);
    std::printf("save the plan file             %8.1f ms\n", save_ms);
    std::printf("open 100,000 fields (parse)    %8.1f ms  (%zu bytes, %zu told)\n", county_ms, county.size(), county_problems);
    // A sum of three separate medians, not a timed run of the whole; chart, save and county times
    // are left out.
    std::printf("open + check + report          %8.1f ms\n", open_ms + check_ms + report_ms);
    return 0;
}
