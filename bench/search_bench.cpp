// One keystroke's search in the search window, the C++ side of bench/run.sh: on the 20,000 texts
// of bench/search_data.py, the scan of the folded texts for the query and the excerpts of the rows
// the window shows (at most kShownRows, cut from the folded texts the index holds), without the widget.
//
// usage: tesmir_search_bench --store=STORE.json --keystrokes=LINES.txt --out=RESULT.json [--repeat=N]
//
// Each keystroke (a line of the file) is searched `repeat` times; the result holds, per keystroke,
// the number of matches (compared with Python's) and the median time of one search.
#include "store/json_form.hpp"
#include "store/variety.hpp"
#include "ui/guidance/search.hpp"
#include "ui/guidance/search_window.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string arg(int argc, char** argv, const std::string& name, const std::string& fallback = {}) {
    std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
    }
    return fallback;
}

std::string read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One keystroke: the scan, then the rows' excerpts.
std::size_t keystroke(const ui::SearchIndex& index, const std::string& query, std::size_t& chars) {
    ui::SearchIndex::Result result = index.find(query, ui::查找界面::kShownRows);
    for (const auto& hit : result.hits) chars += index.excerpt(hit.entry, query).size();
    return result.total;
}

}  // namespace

int main(int argc, char** argv) {
    std::string store_file = arg(argc, argv, "store"), keys_file = arg(argc, argv, "keystrokes"),
                out_file = arg(argc, argv, "out");
    int repeat = std::stoi(arg(argc, argv, "repeat", "50"));
    if (store_file.empty() || keys_file.empty() || out_file.empty()) {
        std::cerr << "usage: tesmir_search_bench --store=STORE.json --keystrokes=LINES.txt --out=RESULT.json\n";
        return 2;
    }
    store::ParseResult parsed = store::parse_json(read(store_file));
    if (!parsed.ok) {
        std::cerr << "cannot read " << store_file << ": " << parsed.error << "\n";
        return 1;
    }
    std::vector<std::string> keys;
    std::istringstream lines(read(keys_file));
    for (std::string line; std::getline(lines, line);) keys.push_back(line);

    auto t0 = Clock::now();
    ui::SearchIndex index = ui::build_search_index(parsed.value, {}, store::VarietyDict());
    double build_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

    std::size_t chars = 0;
    store::Json out = {{"entries", index.entries().size()}, {"build_ms", build_ms}, {"keystrokes", store::Json::array()}};
    for (const auto& key : keys) {
        std::vector<double> times;
        std::size_t total = 0;
        for (int r = 0; r < repeat; ++r) {
            auto a = Clock::now();
            total = keystroke(index, key, chars);
            times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count());
        }
        std::sort(times.begin(), times.end());
        out["keystrokes"].push_back({{"query", key}, {"total", total}, {"median_us", times[times.size() / 2]}});
    }
    std::ofstream(out_file) << out.dump(1);
    std::printf("index of %zu texts built in %.1f ms; %zu keystrokes searched (%zu excerpt bytes)\n",
                index.entries().size(), build_ms, keys.size(), chars);
    return 0;
}
