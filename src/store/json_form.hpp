// The one JSON form every file of the program is written in, and the tolerant reader.
//
// Written form: one line, no indentation and no final line break; ", " between items and ": "
// after keys; keys in stored order; every character outside U+0020..U+007E escaped (\" \\ \n \r
// \t \b \f, otherwise \u with four lowercase hex digits, a surrogate pair above U+FFFF); numbers
// in their shortest round-trip form.
//
// Texts are held as UTF-8. A lone surrogate escape (valid JSON: "\ud800" without its partner) is
// held as the three bytes ED A0 80 that UTF-8 would give it if it were allowed, and written back as
// the same escape. A number that no 64-bit integer or finite double holds exactly (a whole number
// of any length, 1e400, 1e-400, -0) is held as the text it was written in and written back verbatim.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace store {

using Json = nlohmann::ordered_json;

// Appends the written form of `value` to `out`.
void append_json(std::string& out, const Json& value);
std::string to_json_text(const Json& value);
// The length of to_json_text(value), counted without writing it: a save can tell that its file would
// be too large before it builds the text.
std::uintmax_t written_size(const Json& value);

// The shortest text that reads back as the same double, with at least one digit after the point
// or an exponent (1.0, 45.5, 1e+16, 1e-05).
std::string format_double(double value);

struct ParseResult {
    bool ok = false;
    Json value;
    std::string error;  // what is wrong, in Chinese
    // A valid text in which an object gives the same name more than once (at any depth): the name
    // (the first such) and where it is given again ("第 L 行第 C 个字符"); the place is empty when
    // every name is given once. Such a text loads with one value per name, so writing the value back
    // would drop the others: the caller keeps the file first.
    std::string repeated_name;
    std::string repeated_at;
};

// Reads JSON in any valid form (a leading UTF-8 byte-order mark is accepted). Every valid JSON text
// loads; the error of an invalid one names the line and the character where it goes wrong. A name
// given twice in an object keeps its first place and its last value, as Python's json does, and is
// reported in `repeated_name`.
ParseResult parse_json(std::string_view text);

// The text of a number kept as written (see above), or nothing when `value` is not one. Such a
// number is a binary value of its own subtype; nothing else in the program makes binary values.
std::optional<std::string_view> number_literal(const Json& value);

}  // namespace store
