#include "platform/utf16.hpp"

#include <gtest/gtest.h>

TEST(Utf16, ConvertsBothWaysKeepingLoneSurrogates) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ASCII", "data.txt", u"data.txt"},
        {"Chinese", "技术图片/数据.txt", u"技术图片/数据.txt"},
        {"outside the BMP", "\xF0\x9F\x8C\xB1", u"\U0001F331"},
        {"lone high surrogate", "a\xED\xA0\x80z", std::u16string{u'a', char16_t(0xD800), u'z'}},
        {"lone low surrogate", "\xED\xBF\xBF", std::u16string{char16_t(0xDFFF)}},
        {"two-byte", "\xC2\xA9", u"\u00A9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::utf8_to_utf16(c.utf8), c.utf16);
        EXPECT_EQ(platform::utf16_to_utf8(c.utf16), c.utf8);
    }
}

TEST(Utf16, MalformedBytesBecomeReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"\xFF", u"\uFFFD"},
        {"\xC0\x80", u"\uFFFD\uFFFD"},        // overlong
        {"a\xE8\x8A", u"a\uFFFD\uFFFD"},      // cut short
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xE8\x8A\xB1\x80", u"花\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::utf8_to_utf16(c.utf8), c.utf16);
}
