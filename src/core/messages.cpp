#include "core/messages.hpp"

#include "store/utf8.hpp"

namespace core {

std::string shortened(std::string_view text, std::size_t max_chars) {
    std::size_t at = 0, chars = 0;
    while (at < text.size() && chars < max_chars) {
        at += store::utf8::decode(text, at, store::utf8::Rules::Shape).length;
        ++chars;
    }
    if (at >= text.size()) return std::string(text);
    return std::string(text.substr(0, at)) + "…";
}

std::string listed(const std::vector<std::string>& lines, std::size_t max_lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size() && i < max_lines; ++i) {
        if (i > 0) out += "\n";
        out += lines[i];
    }
    if (lines.size() > max_lines) {
        out.append("\n……另有 ").append(std::to_string(lines.size() - max_lines)).append(" 行未列出");
    }
    return out;
}

namespace {

// The columns a line takes, and where it is cut to fit `columns` of them.
struct Measured {
    std::size_t columns = 0;
    std::size_t cut = 0;  // bytes that fit
};
Measured measure(std::string_view line, std::size_t columns) {
    Measured m;
    for (std::size_t at = 0; at < line.size();) {
        const store::utf8::Decoded d = store::utf8::decode(line, at, store::utf8::Rules::Shape);
        m.columns += d.code_point < 0x1100 ? 1 : 2;
        at += d.length;
        if (m.columns <= columns) m.cut = at;
    }
    return m;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return lines;
}

std::size_t rows_of_line(std::string_view line, std::size_t row_width) {
    const Measured m = measure(line, 0);
    return m.columns == 0 ? 1 : (m.columns + row_width - 1) / row_width;
}

}  // namespace

std::size_t message_rows(std::string_view text, std::size_t row_width) {
    std::size_t rows = 0;
    for (std::string_view line : split_lines(text)) rows += rows_of_line(line, row_width);
    return rows;
}

std::string cut_to_columns(std::string_view text, std::size_t max_columns) {
    if (measure(text, 0).columns <= max_columns) return std::string(text);
    const std::size_t mark = measure("…", 0).columns;
    if (max_columns < mark) return {};
    return std::string(text.substr(0, measure(text, max_columns - mark).cut)) + "…";
}

std::string bounded_message(std::string_view text, std::size_t max_rows, std::size_t row_width) {
    const std::vector<std::string_view> lines = split_lines(text);
    std::string out;
    std::size_t rows = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t left_after = lines.size() - i - 1;
        const std::size_t need = rows_of_line(lines[i], row_width);
        // While lines follow, a row stays free for the count of those that may be left out.
        if (rows + need + (left_after > 0 ? 1 : 0) <= max_rows) {
            if (i > 0) out += "\n";
            out += lines[i];
            rows += need;
            continue;
        }
        const std::size_t reserve = left_after > 0 ? 1 : 0;
        const std::size_t room = max_rows > rows + reserve ? max_rows - rows - reserve : 0;
        std::size_t left = left_after;
        if (room > 0) {
            const Measured fit = measure(lines[i], room * row_width - 1);  // a column for the mark
            if (i > 0) out += "\n";
            out.append(lines[i].substr(0, fit.cut)).append("…");
        } else {
            ++left;
        }
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of operator+.
        if (left > 0) out.append(out.empty() ? "" : "\n").append("……另有 ").append(std::to_string(left)).append(" 行未显示");
        return out;
    }
    return out;
}

}  // namespace core
