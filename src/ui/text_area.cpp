#include "ui/text_area.hpp"

#include "ui/styles.hpp"

#include <algorithm>

namespace ui {

namespace {

bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

TextFit fit_text(std::string_view text, const TextLimits& limits) {
    TextFit fit;
    std::size_t line = 0, preview_end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!starts_character(c)) continue;
        if (fit.chars == limits.preview_chars) preview_end = i;
        ++fit.chars;
        if (c == '\n') {
            line = 0;
        } else if (++line > fit.longest_line) {
            fit.longest_line = line;
        }
    }
    fit.whole = fit.chars <= limits.whole_chars;
    fit.shown = fit.whole ? text : text.substr(0, preview_end);
    if (fit.whole) {
        fit.wrap = fit.longest_line <= limits.wrap_line;
    } else {
        // The preview's own lines decide: the longest line of the whole text may lie past it.
        TextLimits all = limits;
        all.whole_chars = limits.preview_chars;
        fit.wrap = fit_text(fit.shown, all).wrap;
    }
    return fit;
}

std::string group_digits(std::size_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string text_fit_note(const TextFit& fit, bool editable, const TextLimits& limits) {
    if (!fit.whole) {
        std::string note = "这段文字共 " + group_digits(fit.chars) + " 字，太长：为免程序卡顿，这里只显示开头的 " +
                           group_digits(limits.preview_chars) + " 字，不能修改。";
        if (editable) note += "全文仍完整保存。";
        return note;
    }
    if (!fit.wrap) {
        std::string note = "这段文字有一行长达 " + group_digits(fit.longest_line) +
                           " 字：为免程序卡顿，文字不自动换行，请用下方的滚动条左右查看。";
        if (editable) note += "在适当处按回车分段（每行不超过 " + group_digits(limits.wrap_line) + " 字）即恢复换行。";
        return note;
    }
    return {};
}

TextArea make_text_area(tk::Interp& tk, const std::string& frame, const tk::Words& text_options) {
    TextArea area{frame, tk::child_path(frame, "text"), tk::child_path(frame, "scroll"),
                  tk::child_path(frame, "xscroll"), tk::child_path(frame, "note"), {}};
    tk.call({"frame", frame});
    tk::Words words{"text", area.text, "-wrap", "char"};
    words.insert(words.end(), text_options.begin(), text_options.end());
    tk.call(words);
    tk.call({"scrollbar", area.ybar, "-orient", "vertical", "-command", std::vector<std::string>{area.text, "yview"}});
    tk.call({"scrollbar", area.xbar, "-orient", "horizontal", "-command",
             std::vector<std::string>{area.text, "xview"}});
    tk.call({area.text, "configure", "-yscrollcommand", std::vector<std::string>{area.ybar, "set"}, "-xscrollcommand",
             std::vector<std::string>{area.xbar, "set"}});
    tk.call({"ttk::label", area.note, "-style", kLabelStyle, "-foreground", "firebrick", "-wraplength", 600,
             "-justify", "left", "-font", std::vector<std::string>{"宋体", "12"}});
    tk.call({"pack", area.ybar, "-side", "right", "-fill", "y"});
    tk.call({"pack", area.text, "-side", "left", "-fill", "both", "-expand", 1});
    // The note's lines follow the area's width.
    area.note_width = tk.command([&tk, note = area.note](const tk::Args& a) {
        const int width = a.empty() ? 0 : std::stoi(a[0]);
        tk.call({note, "configure", "-wraplength", std::max(width - 8, 100)});
    });
    tk.bind(area.note, "<Configure>", area.note_width, {"%w"});
    return area;
}

void lay_out_text_area(tk::Interp& tk, const TextArea& area, const TextFit& fit, const std::string& note) {
    // Only a real change: the toolkit lays the whole text out again on any -wrap given.
    const char* wrap = fit.wrap ? "char" : "none";
    if (tk.call({area.text, "cget", "-wrap"}) != wrap) tk.call({area.text, "configure", "-wrap", wrap});
    const bool note_shown = tk.call({"winfo", "manager", area.note}) == "pack";
    if (note.empty()) {
        if (note_shown) tk.call({"pack", "forget", area.note});
    } else {
        if (tk.call({area.note, "cget", "-text"}) != note) tk.call({area.note, "configure", "-text", note});
        if (!note_shown) tk.call({"pack", area.note, "-side", "top", "-fill", "x", "-before", area.ybar});
    }
    const bool bar_shown = tk.call({"winfo", "manager", area.xbar}) == "pack";
    if (fit.wrap && bar_shown) tk.call({"pack", "forget", area.xbar});
    if (!fit.wrap && !bar_shown) tk.call({"pack", area.xbar, "-side", "bottom", "-fill", "x", "-before", area.ybar});
}

TextFit show_in_text_area(tk::Interp& tk, const TextArea& area, std::string_view text, bool editable,
                          const TextLimits& limits) {
    TextFit fit = fit_text(text, limits);
    // Laid out before the text goes in, so the toolkit never wraps a line it should not.
    lay_out_text_area(tk, area, fit, text_fit_note(fit, editable, limits));
    tk.call({area.text, "configure", "-state", "normal"});
    tk.call({area.text, "delete", "1.0", "end"});
    if (!fit.shown.empty()) tk.call({area.text, "insert", "1.0", fit.shown});
    if (!fit.whole) tk.call({area.text, "configure", "-state", "disabled"});
    return fit;
}

}  // namespace ui
