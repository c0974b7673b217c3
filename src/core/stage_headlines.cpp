#include "core/stage_headlines.hpp"

#include "store/growth_stage.hpp"
#include "store/utf8.hpp"

#include <optional>

namespace core {

namespace {

// The lines of a text, each without its line break (a "\r\n" counts as one).
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool is_blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0'; }

// The text without the blanks at either end.
std::string_view trimmed(std::string_view s) {
    std::size_t from = 0;
    while (from < s.size()) {
        const store::utf8::Decoded c = store::utf8::decode(s, from, store::utf8::Rules::Strict);
        if (!c.valid || !is_blank(c.code_point)) break;
        from += c.length;
    }
    s.remove_prefix(from);
    // Blanks are one byte (ASCII) or, for U+3000 and U+00A0, sequences that end a text whole.
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        else if (s.ends_with("\u3000")) s.remove_suffix(3);
        else if (s.ends_with("\u00A0")) s.remove_suffix(2);
        else break;
    }
    return s;
}

// After a point's number: the rest of the line, or nothing when the line is not a numbered point
// (digits of any script, then "." "．" "、" ")" or "）").
std::optional<std::string_view> point_body(std::string_view line) {
    std::size_t i = 0;
    int digits = 0;
    while (i < line.size()) {
        const store::utf8::Decoded c = store::utf8::decode(line, i, store::utf8::Rules::Strict);
        if (!c.valid || store::decimal_digit_value(c.code_point) < 0) break;
        i += c.length;
        ++digits;
    }
    if (digits == 0 || digits > 2 || i >= line.size()) return std::nullopt;
    const store::utf8::Decoded mark = store::utf8::decode(line, i, store::utf8::Rules::Strict);
    if (!mark.valid) return std::nullopt;
    switch (mark.code_point) {
        case U'.': case U'\uFF0E': case U'\u3001': case U')': case U'\uFF09':
            return line.substr(i + mark.length);
        default: return std::nullopt;
    }
}

// The words of a text up to the first of the stops, without blanks around them.
std::string_view up_to_stop(std::string_view s, const std::u32string_view stops) {
    for (std::size_t i = 0; i < s.size();) {
        const store::utf8::Decoded c = store::utf8::decode(s, i, store::utf8::Rules::Strict);
        if (c.valid && stops.find(c.code_point) != std::u32string_view::npos) return trimmed(s.substr(0, i));
        i += c.length;
    }
    return trimmed(s);
}

}  // namespace

std::vector<std::string> stage_headlines(std::string_view advice, std::size_t most) {
    std::vector<std::string> out;
    if (most == 0) return out;
    const std::vector<std::string_view> lines = lines_of(advice);
    for (std::string_view line : lines) {
        std::optional<std::string_view> body = point_body(trimmed(line));
        if (!body) continue;
        std::string_view head = up_to_stop(*body, U"：:，,；;。");
        if (head.empty()) continue;
        out.emplace_back(head);
        if (out.size() == most) break;
    }
    if (!out.empty()) return out;
    for (std::string_view line : lines) {
        std::string_view head = up_to_stop(line, U"。");
        if (!head.empty()) return {std::string(head)};
    }
    return out;
}

}  // namespace core
