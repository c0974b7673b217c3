// A text area that stays quick whatever it is given: the toolkit's text widget lays a wrapped line
// out again from its start on every change, which costs the square of the line's length, so a line
// longer than kWrapLine characters turns wrapping off (a horizontal bar appears), and a text longer
// than kWholeChars is shown only up to kPreviewChars, read-only, with a note saying so.
#pragma once

#include "tk/tk.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

struct TextLimits {
    std::size_t wrap_line = 4000;      // characters in a line above which lines no longer wrap
    std::size_t whole_chars = 400000;  // characters above which a text is only previewed
    std::size_t preview_chars = 100000;
};

// How a text is shown.
struct TextFit {
    std::size_t chars = 0;         // characters in the text
    std::size_t longest_line = 0;  // characters in its longest line
    bool whole = true;             // shown as it is; otherwise only `shown`, its beginning, read-only
    bool wrap = true;              // lines wrap at the area's edge
    std::string_view shown;        // the text, or its beginning (a view into the text given)
};

// Characters are counted as the toolkit counts them closely enough for a limit: one per UTF-8
// character; the preview ends on a character's boundary.
TextFit fit_text(std::string_view text, const TextLimits& limits = {});

// The note above the area, in Chinese; empty when the text is shown whole and wrapped.
// `editable`: the area is the editor's, whose shortened text is kept whole in the store.
std::string text_fit_note(const TextFit& fit, bool editable, const TextLimits& limits = {});

// 1234567 → "1,234,567".
std::string group_digits(std::size_t n);

// A text widget with its vertical bar, and the horizontal bar and the note it shows when a text
// needs them, all in a new classic frame at `frame` (what a caller packs).
struct TextArea {
    std::string frame, text, ybar, xbar, note;
    tk::Command note_width;  // keeps the note's lines as wide as the area
};
TextArea make_text_area(tk::Interp& tk, const std::string& frame, const tk::Words& text_options);

// Lays the area out for a text of this fit: wrapping or not, the horizontal bar with it, the note
// (hidden when empty). Does not touch the text itself.
void lay_out_text_area(tk::Interp& tk, const TextArea& area, const TextFit& fit, const std::string& note);

// Puts `text` into the area in place of what it shows, fitted; returns the fit. `editable` as for
// text_fit_note; a text shown whole keeps the area's state, a preview leaves it disabled.
TextFit show_in_text_area(tk::Interp& tk, const TextArea& area, std::string_view text, bool editable,
                          const TextLimits& limits = {});

}  // namespace ui
