// Finding advice by a piece of its name or text: the index the search window scans on every
// keystroke, and the folding that makes full-width and half-width forms, and upper and lower case,
// match alike.
#pragma once

#include "store/json_form.hpp"
#include "store/variety.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The kinds of text a search finds, as the result list names them.
enum class SearchKind { technique, stage, herbicide, variety };
const char* search_kind_name(SearchKind kind);  // "技术", "生育期", "除草剂", "品种"

// The text with full-width ASCII forms (U+FF01..U+FF5E) and the ideographic space (U+3000) turned
// into their ASCII forms, then A-Z into a-z. Every other character, and any byte that is not valid
// UTF-8, is kept as it is.
std::string fold_for_search(std::string_view text);

struct SearchEntry {
    SearchKind kind;
    std::string name;
    std::string text;
};

// A text the window makes from the panel rather than reads from the store ("化学除草", "轮作模式").
// It stands in for a stored technique of the same name.
struct GeneratedText {
    std::string name;
    std::string text;
};

class SearchIndex {
public:
    SearchIndex() = default;
    explicit SearchIndex(std::vector<SearchEntry> entries);

    const std::vector<SearchEntry>& entries() const { return entries_; }

    struct Hit {
        std::size_t entry;  // into entries()
    };
    struct Result {
        std::vector<Hit> hits;   // at most `limit`, in the index's order
        std::size_t total = 0;   // every entry that matches
    };
    // The entries whose name or text contains the folded query. A query that is empty, or only
    // spaces once folded, finds nothing.
    Result find(std::string_view query, std::size_t limit) const;
    // search_excerpt of an entry's text, from the folded form the index already holds.
    std::string excerpt(std::size_t entry, std::string_view query, std::size_t context = 12) const;

private:
    std::vector<SearchEntry> entries_;
    // The folded names and texts of all entries in one buffer, each entry as
    // name 0xFF text 0xFF (a byte no UTF-8 text holds), so a match never runs across two of them.
    std::string folded_;
    std::vector<std::size_t> starts_;  // where each entry begins in folded_, and a final end
    std::array<std::size_t, 256> byte_count_{};  // how often each byte occurs in folded_
};

// The stored texts of the peanut record ("栽培技术", "生育期", "除草剂", in stored order; values that
// are not texts are left out), the generated texts, then the variety descriptions.
SearchIndex build_search_index(const store::Json& store, const std::vector<GeneratedText>& generated,
                               const store::VarietyDict& varieties);

// A short piece of `text` around the first match of the query: up to `context` characters either
// side, line breaks and tabs shown as spaces, "…" where the text goes on. When the text has no
// match (the name matched), its beginning.
std::string search_excerpt(std::string_view text, std::string_view query, std::size_t context = 12);

// Where the query matches in `text` (folded as the search folds), for marking the matches in a shown
// text: each match's line (from 1) and column, and its length, in characters as the toolkit counts
// them (a character beyond U+FFFF counts two). At most `limit` matches, from the start.
struct TextSpan {
    std::size_t line = 1, column = 0, count = 0;
    bool operator==(const TextSpan&) const = default;
};
std::vector<TextSpan> match_spans(std::string_view text, std::string_view query, std::size_t limit = 2000);

}  // namespace ui
