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

// The first `max_lines` lines, one per line, and "……另有 N 行未列出" for the rest.
std::string listed(const std::vector<std::string>& lines, std::size_t max_lines);

// The last defence, for every message box: the text cut to about `max_rows` rows of a message box
// `row_width` columns wide (a Chinese character takes two columns, a Latin letter one): a line too
// long for the rows left is cut with "…", and the lines after it are given as "……另有 N 行未显示".
inline constexpr std::size_t kMessageRows = 24;
inline constexpr std::size_t kMessageRowWidth = 40;
std::string bounded_message(std::string_view text, std::size_t max_rows = kMessageRows,
                            std::size_t row_width = kMessageRowWidth);

// The rows `text` takes in a message box `row_width` columns wide, as bounded_message counts them
// (an empty line takes one).
std::size_t message_rows(std::string_view text, std::size_t row_width = kMessageRowWidth);

// `text` cut to at most `max_columns` columns, "…" in place of the rest (the mark within them).
std::string cut_to_columns(std::string_view text, std::size_t max_columns);

}  // namespace core
