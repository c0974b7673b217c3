#include "store/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace utf8 = store::utf8;
using utf8::Rules;

namespace {

struct Expect {
    char32_t code_point;
    std::size_t length;
    bool valid;
};
constexpr Expect kBad{utf8::kReplacement, 1, false};

}  // namespace

TEST(Utf8, EachRuleDecidesWhatACharacterIs) {
    struct Case {
        const char* what;
        std::string bytes;
        Expect strict, surrogates, shape, tcl;
    } cases[] = {
        {"ASCII", "A", {'A', 1, true}, {'A', 1, true}, {'A', 1, true}, {'A', 1, true}},
        {"NUL byte", std::string(1, '\0'), {0, 1, true}, {0, 1, true}, {0, 1, true}, {0, 1, true}},
        {"Tcl's NUL", "\xC0\x80", kBad, kBad, {0, 2, true}, {0, 2, true}},
        {"two bytes", "\xC2\xA9", {0xA9, 2, true}, {0xA9, 2, true}, {0xA9, 2, true}, {0xA9, 2, true}},
        {"three bytes", "花", {0x82B1, 3, true}, {0x82B1, 3, true}, {0x82B1, 3, true}, {0x82B1, 3, true}},
        {"four bytes", "\xF0\x9F\x8C\xB1", {0x1F331, 4, true}, {0x1F331, 4, true}, {0x1F331, 4, true}, {0x1F331, 4, true}},
        {"overlong in two", "\xC1\xBF", kBad, kBad, {0x7F, 2, true}, kBad},
        {"overlong in three", "\xE0\x80\xAF", kBad, kBad, {0x2F, 3, true}, kBad},
        {"overlong in four", "\xF0\x80\x80\xAF", kBad, kBad, {0x2F, 4, true}, kBad},
        {"lone surrogate", "\xED\xA0\x80", kBad, {0xD800, 3, true}, {0xD800, 3, true}, {0xD800, 3, true}},
        {"surrogate pair as two halves", "\xED\xA0\xBC\xED\xBC\xB1", kBad, {0xD83C, 3, true}, {0xD83C, 3, true},
         {0x1F331, 6, true}},
        {"low half first", "\xED\xBC\xB1\xED\xA0\xBC", kBad, {0xDF31, 3, true}, {0xDF31, 3, true}, {0xDF31, 3, true}},
        {"cut short", "\xE8\x8A", kBad, kBad, kBad, kBad},
        {"four bytes cut short", "\xF0\x9F\x8C", kBad, kBad, kBad, kBad},
        {"continuation missing", "\xE8" "A\xB1", kBad, kBad, kBad, kBad},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kBad, kBad, {0x110000, 4, true}, kBad},
        {"lead F5", "\xF5\x80\x80\x80", kBad, kBad, {0x140000, 4, true}, kBad},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", {0x10FFFF, 4, true}, {0x10FFFF, 4, true}, {0x10FFFF, 4, true},
         {0x10FFFF, 4, true}},
        {"stray continuation byte", "\x80", kBad, kBad, kBad, kBad},
        {"byte FF", "\xFF", kBad, kBad, kBad, kBad},
    };
    for (const auto& c : cases) {
        for (auto [rules, want, name] : {std::tuple{Rules::Strict, c.strict, "strict"},
                                         std::tuple{Rules::Surrogates, c.surrogates, "surrogates"},
                                         std::tuple{Rules::Shape, c.shape, "shape"}, std::tuple{Rules::Tcl, c.tcl, "tcl"}}) {
            SCOPED_TRACE(std::string(c.what) + ", " + name);
            const utf8::Decoded got = utf8::decode(c.bytes, 0, rules);
            EXPECT_EQ(got.code_point, want.code_point);
            EXPECT_EQ(got.length, want.length);
            EXPECT_EQ(got.valid, want.valid);
        }
    }
}

TEST(Utf8, DecodesFromAnyPlaceWithoutReadingPastTheEnd) {
    // The sequence at the end is cut short by the end of the view, not by the bytes after it.
    const std::string whole = "a花\xF0\x9F\x8C\xB1";
    const std::string_view view(whole.data(), whole.size() - 1);
    EXPECT_EQ(utf8::decode(view, 1, Rules::Strict).code_point, 0x82B1u);
    for (Rules rules : {Rules::Strict, Rules::Surrogates, Rules::Shape, Rules::Tcl}) {
        EXPECT_FALSE(utf8::decode(view, 4, rules).valid);
    }
}

TEST(Utf8, WholeTextsAreValidOnlyWhenEveryCharacterIs) {
    struct Case {
        std::string text;
        bool strict, surrogates;
    } cases[] = {
        {"", true, true},
        {"plain", true, true},
        {"技术 \xF0\x9F\x8C\xB1 data", true, true},
        {"a\xED\xA0\x80z", false, true},
        {"花\xE8\x8A", false, false},
        {"\xC0\x80", false, false},
        {std::string("a\0b", 3), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8::valid(c.text), c.strict);
        EXPECT_EQ(utf8::valid(c.text, Rules::Surrogates), c.surrogates);
    }
}

TEST(Utf8, AppendWritesTheShortestFormThatDecodesBack) {
    struct Case {
        char32_t code_point;
        std::string bytes;
    } cases[] = {
        {0, std::string(1, '\0')},    {0x7F, "\x7F"},         {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},          {0x800, "\xE0\xA0\x80"}, {0xD800, "\xED\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},     {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned long>(c.code_point));
        std::string out = "x";
        utf8::append(out, c.code_point);
        EXPECT_EQ(out, "x" + c.bytes);
        const utf8::Decoded back = utf8::decode(out, 1, Rules::Surrogates);
        EXPECT_EQ(back.code_point, c.code_point);
        EXPECT_EQ(back.length, c.bytes.size());
    }
}
