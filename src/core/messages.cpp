#include "core/messages.hpp"

#include "store/utf8.hpp"

#include <algorithm>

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

std::string enumerated(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : "、") + item;
    return out;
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

std::size_t columns_of(char32_t code_point) { return code_point < 0x1100 ? 1 : 2; }

// One row of a box: a piece of a line, at most `row_width` columns.
struct Row {
    std::size_t line = 0;
    std::size_t begin = 0, end = 0;  // bytes of the line
};

// The rows of every line, in order; an empty line is one empty row. A character wider than the
// rows left is never cut in two.
std::vector<Row> rows_of(const std::vector<std::string_view>& lines, std::size_t row_width) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        Row row{i, 0, 0};
        std::size_t used = 0;
        for (std::size_t at = 0; at < line.size();) {
            const store::utf8::Decoded d = store::utf8::decode(line, at, store::utf8::Rules::Shape);
            const std::size_t w = columns_of(d.code_point);
            if (used > 0 && used + w > row_width) {
                rows.push_back(row);
                row = Row{i, at, at};
                used = 0;
            }
            at += d.length;
            row.end = at;
            used += w;
        }
        rows.push_back(row);
    }
    return rows;
}

std::size_t columns(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size();) {
        const store::utf8::Decoded d = store::utf8::decode(text, at, store::utf8::Rules::Shape);
        n += columns_of(d.code_point);
        at += d.length;
    }
    return n;
}

std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); ++n) at += store::utf8::decode(text, at, store::utf8::Rules::Shape).length;
    return n;
}

}  // namespace

std::size_t message_rows(std::string_view text, std::size_t row_width) {
    return rows_of(split_lines(text), row_width == 0 ? 1 : row_width).size();
}

std::string cut_to_columns(std::string_view text, std::size_t max_columns) {
    if (columns(text) <= max_columns) return std::string(text);
    const std::size_t mark = columns("…");
    if (max_columns < mark) return {};
    std::size_t used = 0, cut = 0;
    for (std::size_t at = 0; at < text.size();) {
        const store::utf8::Decoded d = store::utf8::decode(text, at, store::utf8::Rules::Shape);
        if (used + columns_of(d.code_point) > max_columns - mark) break;
        used += columns_of(d.code_point);
        at += d.length;
        cut = at;
    }
    return std::string(text.substr(0, cut)) + "…";
}

std::string bounded_message(std::string_view text, std::size_t max_rows, std::size_t row_width) {
    if (row_width < 2) row_width = 2;
    const std::vector<std::string_view> lines = split_lines(text);
    const std::vector<Row> rows = rows_of(lines, row_width);
    if (rows.size() <= max_rows) return std::string(text);

    std::size_t all_chars = 0;
    for (const auto& l : lines) all_chars += characters(l);
    // The rows of the note of what was left out (at its longest); of the others, two thirds for
    // the start and one for the end.
    const std::string longest_note = "……中间另有 " + std::to_string(all_chars) + " 个字未显示";
    const std::size_t note_rows = rows_of({longest_note}, row_width).size();
    const std::size_t budget = max_rows > note_rows + 1 ? max_rows - note_rows : 1;
    const std::size_t tail = budget >= 2 ? std::max<std::size_t>(1, budget / 3) : 0;
    const std::size_t head = budget - tail;
    // Each piece kept loses a column to its mark: a row holding a whole row's width is shortened.
    auto piece = [&](const Row& r, bool mark_after, bool mark_before) {
        std::string_view s = lines[r.line].substr(r.begin, r.end - r.begin);
        std::string out;
        if (mark_before) {
            // The end of the line after the mark: its first character goes when the row is full.
            std::size_t at = 0;
            if (columns(s) + 1 > row_width && !s.empty()) {
                at = store::utf8::decode(s, 0, store::utf8::Rules::Shape).length;
            }
            out.append("…").append(s.substr(at));
            return out;
        }
        if (mark_after) {
            // Cut before the last character when the row is full, never inside one.
            std::size_t used = 0, cut = 0;
            for (std::size_t at = 0; at < s.size();) {
                const store::utf8::Decoded d = store::utf8::decode(s, at, store::utf8::Rules::Shape);
                if (used + columns_of(d.code_point) > row_width - 1) break;
                used += columns_of(d.code_point);
                at += d.length;
                cut = at;
            }
            out.append(s.substr(0, cut)).append("…");
            return out;
        }
        return std::string(s);
    };

    std::string out;
    std::size_t kept_chars = 0;
    for (std::size_t i = 0; i < head; ++i) {
        const Row& r = rows[i];
        if (i > 0 && r.line != rows[i - 1].line) out += "\n";
        const bool cut_after = i + 1 == head && r.end < lines[r.line].size();
        const std::string p = piece(r, cut_after, false);
        kept_chars += characters(p) - (cut_after ? 1 : 0);
        out += p;
    }
    std::string end;
    const std::size_t first_tail = rows.size() - tail;
    for (std::size_t i = first_tail; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (i > first_tail && r.line != rows[i - 1].line) end += "\n";
        const bool cut_before = i == first_tail && r.begin > 0;
        const std::string p = piece(r, false, cut_before);
        kept_chars += characters(p) - (cut_before ? 1 : 0);
        end += p;
    }
    // The lines of which nothing is shown, or, when every line shows at least in part, the characters.
    const std::size_t last_head_line = rows[head - 1].line;
    const std::size_t first_tail_line = tail > 0 ? rows[first_tail].line : lines.size();
    const std::size_t hidden_lines = first_tail_line > last_head_line + 1 ? first_tail_line - last_head_line - 1 : 0;
    std::string note = "……中间另有 ";
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of operator+.
    if (hidden_lines > 0) {
        note.append(std::to_string(hidden_lines)).append(" 行未显示");
    } else {
        note.append(std::to_string(all_chars - kept_chars)).append(" 个字未显示");
    }
    out.append("\n").append(note);
    if (!end.empty()) out.append("\n").append(end);
    return out;
}

BoxTexts fit_box(std::string_view message, std::string_view detail, const BoxRoom& room) {
    // Tk wraps at spaces: a word that does not fit the rest of a row starts the next, so a row holds
    // less than its width; four fifths of it are counted.
    const int text_width = std::max(1, std::min(room.wrap > 0 ? room.wrap : room.screen_width,
                                                  room.screen_width - room.frame_width));
    auto row_width = [&](int column) {
        return static_cast<std::size_t>(std::max(8, text_width * 4 / 5 / std::max(1, column)));
    };
    const std::size_t message_width = row_width(room.message_column);
    const std::size_t detail_width = row_width(room.detail_column);
    const int lines_px = std::max(0, room.screen_height - room.frame_height);
    const int message_line = std::max(1, room.message_line), detail_line = std::max(1, room.detail_line);

    std::size_t detail_rows = 0;
    if (!detail.empty()) {
        const std::size_t most = std::max<std::size_t>(2, static_cast<std::size_t>(lines_px / 3 / detail_line));
        detail_rows = std::min(message_rows(detail, detail_width), most);
    }
    const int left = lines_px - static_cast<int>(detail_rows) * detail_line;
    const std::size_t message_rows_left = std::max<std::size_t>(3, static_cast<std::size_t>(std::max(0, left) / message_line));
    BoxTexts out;
    out.message = bounded_message(message, message_rows_left, message_width);
    if (!detail.empty()) out.detail = bounded_message(detail, detail_rows, detail_width);
    return out;
}

}  // namespace core
