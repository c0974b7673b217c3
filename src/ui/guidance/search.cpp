#include "ui/guidance/search.hpp"

#include "store/planting.hpp"
#include "store/utf8.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

namespace ui {

namespace {

constexpr char kSeparator = '\xFF';

// Folds the character at `i` onto `out`; returns how many bytes of `s` it took.
std::size_t fold_one(std::string_view s, std::size_t i, std::string& out) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : static_cast<char>(c));
        return 1;
    }
    // Characters by their shape only, their values unchecked; a byte that starts none stays alone.
    const store::utf8::Decoded d = store::utf8::decode(s, i, store::utf8::Rules::Shape);
    const std::size_t n = d.length;
    if (n == 3) {
        const char32_t cp = d.code_point;
        if (cp >= 0xFF01 && cp <= 0xFF5E) {
            char a = static_cast<char>(cp - 0xFF01 + 0x21);
            out.push_back(a >= 'A' && a <= 'Z' ? static_cast<char>(a + ('a' - 'A')) : a);
            return 3;
        }
        if (cp == 0x3000) {
            out.push_back(' ');
            return 3;
        }
    }
    out.append(s.substr(i, n));
    return n;
}

void add_type(std::vector<SearchEntry>& entries, const store::Json& peanut, const char* type, SearchKind kind,
              const std::vector<GeneratedText>* generated) {
    std::vector<bool> placed(generated ? generated->size() : 0, false);
    auto t = peanut.is_object() ? peanut.find(type) : peanut.end();
    if (t != peanut.end() && t->is_object()) {
        for (auto it = t->begin(); it != t->end(); ++it) {
            std::string name = it.key();
            bool replaced = false;
            for (std::size_t g = 0; generated && g < generated->size(); ++g) {
                if ((*generated)[g].name == name && !placed[g]) {
                    entries.push_back({kind, name, (*generated)[g].text});
                    placed[g] = replaced = true;
                }
            }
            if (!replaced && it->is_string()) entries.push_back({kind, name, it->get<std::string>()});
        }
    }
    for (std::size_t g = 0; g < placed.size(); ++g) {
        if (!placed[g]) entries.push_back({kind, (*generated)[g].name, (*generated)[g].text});
    }
}

// Characters `text[from, to)` as one line: a line break (\r\n counted once) or a tab shows as a space.
void append_as_line(std::string& out, std::string_view text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < to && text[i + 1] == '\n') continue;
        out.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
    }
}

}  // namespace

const char* search_kind_name(SearchKind kind) {
    switch (kind) {
        case SearchKind::technique: return "技术";
        case SearchKind::stage: return "生育期";
        case SearchKind::herbicide: return "除草剂";
        case SearchKind::variety: return "品种";
    }
    return "";
}

std::string fold_for_search(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) i += fold_one(text, i, out);
    return out;
}

SearchIndex::SearchIndex(std::vector<SearchEntry> entries) : entries_(std::move(entries)) {
    std::size_t size = 0;
    for (const auto& e : entries_) size += e.name.size() + e.text.size() + 2;
    folded_.reserve(size);
    starts_.reserve(entries_.size() + 1);
    for (const auto& e : entries_) {
        starts_.push_back(folded_.size());
        for (std::string_view part : {std::string_view(e.name), std::string_view(e.text)}) {
            for (std::size_t i = 0; i < part.size();) i += fold_one(part, i, folded_);
            folded_.push_back(kSeparator);
        }
    }
    starts_.push_back(folded_.size());
    for (unsigned char c : folded_) ++byte_count_[c];
}

SearchIndex::Result SearchIndex::find(std::string_view query, std::size_t limit) const {
    Result result;
    std::string q = fold_for_search(query);
    std::size_t first = q.find_first_not_of(' '), last = q.find_last_not_of(' ');
    if (first == std::string::npos) return result;
    q = q.substr(first, last - first + 1);
    if (q.find(kSeparator) != std::string::npos || q.size() > folded_.size()) return result;

    // Looks for the query's rarest byte with memchr and compares the rest around it: far fewer
    // candidates than the first byte gives, which for Chinese text is a lead byte most characters share.
    std::size_t key = 0;
    for (std::size_t k = 1; k < q.size(); ++k) {
        if (byte_count_[static_cast<unsigned char>(q[k])] < byte_count_[static_cast<unsigned char>(q[key])]) key = k;
    }
    const char key_byte = q[key];
    const char* data = folded_.data();
    const std::size_t end = folded_.size();
    std::size_t pos = key;  // where the key byte may be found next
    std::size_t entry = 0;
    while (pos < end) {
        const void* found = std::memchr(data + pos, key_byte, end - pos);
        if (!found) break;
        std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        std::size_t begin = at - key;
        if (begin + q.size() <= end && std::memcmp(data + begin, q.data(), q.size()) == 0) {
            // The entry holding the match; the search goes on at the next entry.
            entry = static_cast<std::size_t>(std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(entry),
                                                              starts_.end(), begin) -
                                              starts_.begin()) -
                    1;
            if (result.hits.size() < limit) result.hits.push_back({entry});
            ++result.total;
            pos = starts_[entry + 1] + key;
        } else {
            pos = at + 1;
        }
    }
    return result;
}

SearchIndex build_search_index(const store::Json& store, const std::vector<GeneratedText>& generated,
                               const store::VarietyDict& varieties) {
    std::vector<SearchEntry> entries;
    store::Json none;
    const store::Json* peanut = &none;
    if (store.is_object()) {
        auto p = store.find(store::kPeanutRecord);
        if (p != store.end()) peanut = &*p;
    }
    add_type(entries, *peanut, "栽培技术", SearchKind::technique, &generated);
    add_type(entries, *peanut, "生育期", SearchKind::stage, nullptr);
    add_type(entries, *peanut, "除草剂", SearchKind::herbicide, nullptr);
    for (const auto& name : varieties.names()) {
        const std::string* text = varieties.find(name);
        entries.push_back({SearchKind::variety, name, text ? *text : std::string()});
    }
    return SearchIndex(std::move(entries));
}

namespace {

// The query as the search compares it: folded, without spaces at either end.
std::string folded_query(std::string_view query) {
    std::string q = fold_for_search(query);
    std::size_t first = q.find_first_not_of(' '), last = q.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : q.substr(first, last - first + 1);
}

// Whether the character at `i` folds to one byte in place of three (a full-width form, or the
// ideographic space): the only characters whose folded form is shorter.
inline bool folds_shorter(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c != 0xEF && c != 0xE3) [[likely]]
        return false;
    const store::utf8::Decoded d = store::utf8::decode(s, i, store::utf8::Rules::Shape);
    return d.length == 3 && ((d.code_point >= 0xFF01 && d.code_point <= 0xFF5E) || d.code_point == 0x3000);
}

// search_excerpt with the text's folded form given. The match is found in the folded form; the
// bytes before it are only scanned for characters that fold shorter (which is all that makes its
// place in the text differ), and characters are walked one by one only around the excerpt itself:
// a text of tens of megabytes costs about what a scan of it does.
std::string excerpt_of(std::string_view text, std::string_view folded, const std::string& q, std::size_t context) {
    const std::size_t npos = std::string::npos;
    // Horspool's skip table: a plain find stops at every lead byte, which Chinese text shares.
    std::size_t match = npos;
    if (!q.empty()) {
        auto at = std::search(folded.begin(), folded.end(), std::boyer_moore_horspool_searcher(q.begin(), q.end()));
        if (at != folded.end()) match = static_cast<std::size_t>(at - folded.begin());
    }
    // Where the walk starts (a character's first byte), and where its folded form starts.
    std::size_t start = 0, start_folded = 0;
    if (match != npos) {
        // The text's place of the folded match: two bytes further for each shorter fold before it.
        std::size_t shorter = 0;
        for (std::size_t i = 0; i < text.size() && i - 2 * shorter < match; ++i) {
            if (folds_shorter(text, i)) {
                ++shorter;
                i += 2;
            }
        }
        const std::size_t place = std::min(text.size(), match + 2 * shorter);
        // Back by more bytes than `context` characters take; a byte that is no continuation byte
        // always begins a character, whatever comes before it.
        const std::size_t back = 4 * (context + 2);
        start = place > back ? place - back : 0;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
        std::size_t shorter_after = 0;
        for (std::size_t i = start; i < place; ++i) {
            if (folds_shorter(text, i)) {
                ++shorter_after;
                i += 2;
            }
        }
        start_folded = start - 2 * (shorter - shorter_after);
    }
    std::vector<std::size_t> ring(context + 1);  // byte starts of the last context + 1 characters
    std::size_t from_byte = start;
    std::size_t to = match == npos ? 2 * context : npos;
    bool in_match = false;
    std::size_t k = 0, f = start_folded;  // the character's number from `start`, its folded start
    std::size_t i = start;
    for (;; ++k) {
        ring[k % ring.size()] = i;
        if (match != npos && !in_match && f >= match) {
            in_match = true;
            from_byte = ring[(k > context ? k - context : 0) % ring.size()];
        }
        if (in_match && to == npos && f >= match + q.size()) to = k + context;
        if (k == to || i >= text.size()) break;
        const std::size_t n = store::utf8::decode(text, i, store::utf8::Rules::Shape).length;
        f += folds_shorter(text, i) ? 1 : n;
        i += n;
    }
    const std::size_t to_byte = std::min(i, text.size());
    std::string out;
    if (from_byte > 0) out += "…";
    append_as_line(out, text, from_byte, to_byte);
    if (to_byte < text.size()) out += "…";
    return out;
}

}  // namespace

std::string search_excerpt(std::string_view text, std::string_view query, std::size_t context) {
    return excerpt_of(text, fold_for_search(text), folded_query(query), context);
}

std::string SearchIndex::excerpt(std::size_t entry, std::string_view query, std::size_t context) const {
    if (entry >= entries_.size()) return {};
    // The entry's folded name, a separator, its folded text, a separator.
    const std::size_t begin = starts_[entry], end = starts_[entry + 1];
    const std::size_t text_begin = begin + fold_for_search(entries_[entry].name).size() + 1;
    std::string_view folded_text(folded_.data() + text_begin, end - 1 - text_begin);
    return excerpt_of(entries_[entry].text, folded_text, folded_query(query), context);
}

std::vector<TextSpan> match_spans(std::string_view text, std::string_view query, std::size_t limit) {
    std::vector<TextSpan> spans;
    std::string q = fold_for_search(query);
    const std::size_t first = q.find_first_not_of(' '), last = q.find_last_not_of(' ');
    if (first == std::string::npos) return spans;
    q = q.substr(first, last - first + 1);
    const std::string folded = fold_for_search(text);
    std::vector<std::size_t> starts;  // the matches, as places in the folded text
    for (std::size_t at = folded.find(q); at != std::string::npos && starts.size() < limit;
         at = folded.find(q, at + q.size())) {
        starts.push_back(at);
    }
    if (starts.empty()) return spans;

    // One walk through the text, folding as the search does, to tell where each match lies.
    std::string scratch;
    std::size_t f = 0, line = 1, column = 0, chars = 0, next = 0, open_since = 0;
    bool open = false;
    for (std::size_t i = 0; i <= text.size();) {
        if (open && f >= starts[next - 1] + q.size()) {
            spans.back().count = chars - open_since;
            open = false;
            if (next == starts.size()) break;
        }
        if (!open && next < starts.size() && f >= starts[next]) {
            spans.push_back({line, column, 0});
            open_since = chars;
            open = true;
            ++next;
        }
        if (i == text.size()) break;
        scratch.clear();
        const std::size_t taken = fold_one(text, i, scratch);
        const std::size_t width =
            taken == 4 && store::utf8::decode(text, i, store::utf8::Rules::Shape).code_point > 0xFFFF ? 2 : 1;
        f += scratch.size();
        chars += width;
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            column += width;
        }
        i += taken;
    }
    if (open) spans.back().count = chars - open_since;
    return spans;
}

}  // namespace ui
