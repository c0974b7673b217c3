// UTF-8, read and written in one place. Each reader names the rules it reads by, so that what is a
// character and what is a damaged byte is decided here and nowhere else. Needs nothing but the
// standard library: every layer, from the store to the toolkit binding, uses it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace store::utf8 {

enum class Rules {
    // Well-formed UTF-8 only: no overlong form, no surrogate, nothing above U+10FFFF, no sequence
    // cut short.
    Strict,
    // As Strict, except that the three bytes of a surrogate (ED A0 80 for U+D800) are that
    // surrogate: the store holds a lone "\ud800" of its JSON that way.
    Surrogates,
    // Only the shape: a lead byte of a two-, three- or four-byte form (C0–DF, E0–EF, F0–F7)
    // followed by as many continuation bytes. Overlong forms, surrogates and values above
    // U+10FFFF pass; the value is made from the bits as they are.
    Shape,
    // What Tcl hands back: C0 80 is NUL and a surrogate pair written as two three-byte halves is
    // the one character it stands for; anything else as Surrogates.
    Tcl,
};

inline constexpr char32_t kReplacement = 0xFFFD;

// One character read from a text.
struct Decoded {
    char32_t code_point = kReplacement;  // U+FFFD where the bytes are not a character
    std::size_t length = 1;              // bytes taken; 1 for a byte that starts no character
    bool valid = false;
};

namespace detail {

inline bool continues(std::string_view s, std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
    if (i >= s.size()) return false;
    const unsigned b = static_cast<unsigned char>(s[i]);
    return b >= lo && b <= hi;
}

inline char32_t bits(std::string_view s, std::size_t at, std::size_t length) {
    const unsigned lead = static_cast<unsigned char>(s[at]);
    if (length == 1) return lead;
    char32_t cp = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3Fu);
    return cp;
}

// The length of the sequence at s[at] by the strict rules, the surrogates' three bytes allowed or
// not; 0 when there is none.
inline std::size_t well_formed_length(std::string_view s, std::size_t at, bool surrogates) {
    const unsigned c = static_cast<unsigned char>(s[at]);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return continues(s, at + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // No overlong form (E0 80–9F); a surrogate (ED A0–BF) only where asked for.
        const unsigned hi = c == 0xED && !surrogates ? 0x9F : 0xBF;
        return continues(s, at + 1, c == 0xE0 ? 0xA0 : 0x80, hi) && continues(s, at + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // No overlong form (F0 80–8F), nothing above U+10FFFF (F4 90–BF).
        return continues(s, at + 1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && continues(s, at + 2) &&
                       continues(s, at + 3)
                   ? 4
                   : 0;
    }
    return 0;
}

inline std::size_t shape_length(std::string_view s, std::size_t at) {
    const unsigned c = static_cast<unsigned char>(s[at]);
    const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    for (std::size_t k = 1; k < n; ++k) {
        if (!continues(s, at + k)) return 0;
    }
    return n;
}

// The surrogate written as three bytes at s[at] whose second byte lies in lo–hi, or 0.
inline char32_t surrogate_at(std::string_view s, std::size_t at, unsigned lo, unsigned hi) {
    if (at + 2 >= s.size() || static_cast<unsigned char>(s[at]) != 0xED || !continues(s, at + 1, lo, hi) ||
        !continues(s, at + 2)) {
        return 0;
    }
    return bits(s, at, 3);
}

}  // namespace detail

// The character that starts at text[at] (at < text.size()) by the given rules. A byte that starts
// none gives U+FFFD, one byte long, and is not valid.
inline Decoded decode(std::string_view text, std::size_t at, Rules rules) {
    std::size_t length = 0;
    switch (rules) {
        case Rules::Strict: length = detail::well_formed_length(text, at, false); break;
        case Rules::Surrogates: length = detail::well_formed_length(text, at, true); break;
        case Rules::Shape: length = detail::shape_length(text, at); break;
        case Rules::Tcl:
            if (static_cast<unsigned char>(text[at]) == 0xC0 && detail::continues(text, at + 1, 0x80, 0x80)) {
                return {0, 2, true};
            }
            if (char32_t high = detail::surrogate_at(text, at, 0xA0, 0xAF)) {
                if (char32_t low = detail::surrogate_at(text, at + 3, 0xB0, 0xBF)) {
                    return {0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00), 6, true};
                }
            }
            length = detail::well_formed_length(text, at, true);
            break;
    }
    if (length == 0) return {};
    return {detail::bits(text, at, length), length, true};
}

// Whether the whole text is characters by the given rules.
bool valid(std::string_view text, Rules rules = Rules::Strict);

// Appends the UTF-8 form of `cp` (at most U+1FFFFF); a surrogate gets its three-byte pattern.
void append(std::string& out, char32_t cp);

}  // namespace store::utf8
