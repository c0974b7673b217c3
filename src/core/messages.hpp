// Messages built from the user's data are kept to a size a message box can show: a store with
// thousands of records, a value a megabyte long or a variety table of five thousand bad rows must
// never make a dialog taller than the screen (the X server refuses such a window, and the program
// would end).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// At most `max_chars` characters of `text` (never a character cut in two), "…" in place of the rest.
std::string shortened(std::string_view text, std::size_t max_chars);

// The items joined with "、", as a box, a table cell or a line of the calendar shows a list of names:
// "乙草胺、精异丙甲草胺".
std::string enumerated(const std::vector<std::string>& items);

// The first `max_lines` lines, one per line, and "……另有 N 行未列出" for the rest.
std::string listed(const std::vector<std::string>& lines, std::size_t max_lines);

// The last defence, for every message box: the text cut to `max_rows` rows of a message box
// `row_width` columns wide (a Chinese character takes two columns, a Latin letter one). What is cut
// is the middle: the first rows and the last rows stay (the opening sentence, the file named, the
// reason and what to do usually come first and last), a line cut part-way gets "…", and a row in
// between says what was left out ("……中间另有 N 行未显示", or the characters of one long line).
inline constexpr std::size_t kMessageRows = 24;
inline constexpr std::size_t kMessageRowWidth = 40;
std::string bounded_message(std::string_view text, std::size_t max_rows = kMessageRows,
                            std::size_t row_width = kMessageRowWidth);

// The rows `text` takes in a box `row_width` columns wide, each line at least one.
std::size_t message_rows(std::string_view text, std::size_t row_width = kMessageRowWidth);

// `text` cut to at most `max_columns` columns, "…" in place of the rest (the mark within them).
std::string cut_to_columns(std::string_view text, std::size_t max_columns);

// What a message box has room for on the screen it shows on, in the display's pixels (the fonts'
// sizes, the toolkit's paddings and the window manager's title bar all grow with the display's scale).
struct BoxRoom {
    int screen_width = 0, screen_height = 0;  // the part of the screen windows may take
    int frame_width = 0, frame_height = 0;    // what the box takes besides its texts: borders, title
                                              // bar, icon, paddings and the row of buttons
    int wrap = 0;                             // where the texts wrap, 0 for nowhere
    int message_line = 0, detail_line = 0;    // the height of a line of the message, of the detail
    int message_column = 0, detail_column = 0;  // the width of a column: half a Chinese character
};

struct BoxTexts {
    std::string message, detail;
};

// The message and the detail of a box cut so that the whole box, buttons and all, fits in the room:
// the detail takes at most a third of the rows, the message the rest.
BoxTexts fit_box(std::string_view message, std::string_view detail, const BoxRoom& room);

}  // namespace core
