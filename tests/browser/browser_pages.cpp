// The program's own pages for the real-browser checks, and the check of a rendered picture's region.
//
//   browser_pages pages <folder>
//       writes, built by the program's code from fixtures: printed.html (a content window's printed
//       page: a Chinese title and text, and a picture of one known colour, kPictureColour) and
//       report.html (the rotation plan's report of two fields with Chinese names and crops, and a
//       third whose name and crop are markup, kMarkup); each has text with lines ended by "\r\n"
//       and by a lone "\r".
//   browser_pages region <png> <x> <y> <width> <height> [--colour RRGGBB] [--at-least F]
//       whether the box of the PNG holds drawing: the share of its pixels that differ from the
//       background (white), or with --colour the share close to that colour, is at least F
//       (0.02 for drawing, 0.9 for a colour). Prints the share; exits 0 when it holds, 1 when not,
//       2 when the PNG cannot be read or the box is not inside it.
#include "core/field_plan.hpp"
#include "core/field_plan_report.hpp"
#include "core/field_plan_rules.hpp"
#include "core/print_page.hpp"
#include "platform/files.hpp"
#include "platform/pictures.hpp"
#include "plan_seasons.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned char kPictureColour[3] = {200, 24, 24};
constexpr int kPictureWidth = 640, kPictureHeight = 320;

using testing_support::season;

// Markup in a text: were any of it taken as markup, the rendered page's text would lack it.
constexpr const char* kMarkup = "<script>x()</script></style><!-- ]]> --> & \"'</svg>";

int write_pages(const fs::path& folder) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < kPictureWidth * kPictureHeight; ++i) {
        rgba.insert(rgba.end(), {kPictureColour[0], kPictureColour[1], kPictureColour[2], 255});
    }
    // The picture as the page embeds a decoded picture: the JPEG copy the system's encoder makes.
    const core::print::PagePicture picture =
        core::print::copy_for_page(folder / platform::to_path("红色样图.png"), {kPictureWidth, kPictureHeight, rgba});
    std::optional<std::string> failed;
    if (picture.data_uri.empty()) failed = picture.missing;
    // Lines ended as Windows and an old Mac end them, and a line of markup that must stay text.
    const std::string printed = core::print::page_html(
        "花生 · 选地整地",
        "选择土层深厚、排水良好的沙壤土。\r\n前茬收获后及时深耕，耕深二十五厘米以上。\r起垄覆膜，垄距八十五厘米。\n" +
            std::string(kMarkup),
        picture);
    if (!failed) failed = platform::write_file_atomic(folder / "printed.html", printed);

    core::plan::FieldPlan plan;
    core::plan::Field east;
    east.name = "东大块";
    east.region = "山东";
    east.area = 12;
    east.seasons = {season(2024, "夏", "玉米"), season(2025, "春", "大豆"), season(2026, "春", "花生", true)};
    core::plan::Field river;
    river.name = "河滩地";
    river.region = "河南";
    river.seasons = {season(2025, "秋", "冬小麦"), season(2026, "夏", "芝麻", true)};
    core::plan::Field odd;
    odd.name = kMarkup;
    odd.note = "甲行\r\n乙行\r丙行";
    odd.seasons = {season(2026, "秋", kMarkup)};
    plan.fields = {east, river, odd};
    const std::string report = core::plan::report_html(plan, core::plan::Knowledge{}, "2026年3月8日");
    if (!failed) failed = platform::write_file_atomic(folder / "report.html", report);
    if (failed) {
        std::cerr << *failed << '\n';
        return 1;
    }
    return 0;
}

int check_region(const std::vector<std::string>& args) {
    if (args.size() < 5) return 2;
    const fs::path png = platform::to_path(args[0]);
    const int x = std::stoi(args[1]), y = std::stoi(args[2]), w = std::stoi(args[3]), h = std::stoi(args[4]);
    std::optional<std::array<int, 3>> colour;
    double at_least = -1;
    for (std::size_t i = 5; i + 1 < args.size(); i += 2) {
        if (args[i] == "--colour") {
            const unsigned long v = std::stoul(args[i + 1], nullptr, 16);
            colour = std::array<int, 3>{static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255),
                                        static_cast<int>(v & 255)};
        } else if (args[i] == "--at-least") {
            at_least = std::stod(args[i + 1]);
        }
    }
    if (at_least < 0) at_least = colour ? 0.9 : 0.02;

    platform::PictureSource source;
    std::string refusal;
    const std::optional<platform::PictureSize> size = source.size(png, &refusal);
    if (!size) {
        std::cerr << "cannot read " << args[0] << ": " << refusal << '\n';
        return 2;
    }
    if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > size->width || y + h > size->height) {
        std::cerr << "the box is not inside the " << size->width << "×" << size->height << " picture\n";
        return 2;
    }
    const std::optional<platform::Pixels> pixels = source.render(png, size->width, size->height);
    if (!pixels) return 2;
    const std::array<int, 3> target = colour.value_or(std::array<int, 3>{255, 255, 255});
    long counted = 0;
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            const std::uint8_t* p = &pixels->rgba[(static_cast<std::size_t>(row) * pixels->width + col) * 4];
            int distance = 0;
            for (int c = 0; c < 3; ++c) distance = std::max(distance, std::abs(p[c] - target[static_cast<std::size_t>(c)]));
            const bool close = distance <= 24;
            if (colour ? close : !close) ++counted;
        }
    }
    const double share = static_cast<double>(counted) / (static_cast<double>(w) * h);
    std::cout << share << '\n';
    return share >= at_least ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "pages") return write_pages(platform::to_path(args[1]));
    if (!args.empty() && args[0] == "region") return check_region({args.begin() + 1, args.end()});
    std::cerr << "usage: browser_pages pages <folder> | region <png> <x> <y> <width> <height> [--colour RRGGBB] "
                 "[--at-least F]\n";
    return 2;
}
