#include "ui/text_area.hpp"

#include <gtest/gtest.h>

#include <string>

using ui::fit_text;
using ui::TextLimits;

namespace {

std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

// Small limits make each edge easy to see: lines wrap up to 4 characters, texts show whole up to
// 10, and a longer one shows its first 6.
TEST(TextFit, WrapWholeAndPreviewAtTheirLimits) {
    const TextLimits limits{4, 10, 6};
    const struct {
        const char* what;
        std::string text;
        std::size_t chars, longest;
        bool whole, wrap;
        std::string shown;
    } cases[] = {
        {"empty", "", 0, 0, true, true, ""},
        {"a line at the wrap limit", "花生轮作", 4, 4, true, true, "花生轮作"},
        {"one character more", "花生轮作a", 5, 5, true, false, "花生轮作a"},
        {"line breaks end lines", "花生轮作\n深耕\n", 8, 4, true, true, "花生轮作\n深耕\n"},
        {"a preview with a long line", "abcdefgh\nxyz", 12, 8, false, false, "abcdef"},
        {"at the whole limit", "ab\ncd\nef\ng", 10, 2, true, true, "ab\ncd\nef\ng"},
        {"preview ends on a character", "一二\n三四\n五六七八九", 11, 5, false, true, "一二\n三四\n"},
        {"a preview of short lines wraps though the text has a long one", "a\nb\ncd\nefghijk", 14, 7, false, true,
         "a\nb\ncd"},
        {"characters above U+FFFF count once", "🥜🥜🥜🥜🥜", 5, 5, true, false, "🥜🥜🥜🥜🥜"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::TextFit fit = fit_text(c.text, limits);
        EXPECT_EQ(fit.chars, c.chars);
        EXPECT_EQ(fit.longest_line, c.longest);
        EXPECT_EQ(fit.whole, c.whole);
        EXPECT_EQ(fit.wrap, c.wrap);
        EXPECT_EQ(std::string(fit.shown), c.shown);
    }
}

TEST(TextFit, TheProgramsOwnLimits) {
    const TextLimits limits;
    EXPECT_TRUE(fit_text(repeat("花", limits.wrap_line)).wrap);
    EXPECT_FALSE(fit_text(repeat("花", limits.wrap_line + 1)).wrap);
    std::string lines = repeat(repeat("花", 79) + "\n", limits.whole_chars / 80);
    EXPECT_TRUE(fit_text(lines).whole);
    const std::string more = lines + "多";
    ui::TextFit fit = fit_text(more);
    EXPECT_FALSE(fit.whole);
    EXPECT_EQ(fit.shown, std::string_view(lines).substr(0, limits.preview_chars * 3 - 2 * (limits.preview_chars / 80)));
}

TEST(TextFit, NotesSayWhatIsShownAndWhy) {
    const TextLimits limits{4, 10, 6};
    EXPECT_EQ(ui::text_fit_note(fit_text("短", limits), true, limits), "");
    const std::string long_line = ui::text_fit_note(fit_text("花生轮作技术", limits), true, limits);
    EXPECT_NE(long_line.find("有一行长达 6 字"), std::string::npos) << long_line;
    EXPECT_NE(long_line.find("不自动换行"), std::string::npos) << long_line;
    EXPECT_NE(long_line.find("按回车分段"), std::string::npos) << long_line;  // the editor says how to undo it
    const std::string preview = ui::text_fit_note(fit_text(std::string(1234567, 'a'), ui::TextLimits{}), false);
    EXPECT_NE(preview.find("共 1,234,567 字"), std::string::npos) << preview;
    EXPECT_NE(preview.find("开头的 100,000 字"), std::string::npos) << preview;
    EXPECT_EQ(preview.find("完整保存"), std::string::npos) << preview;  // a content window keeps nothing
    EXPECT_NE(ui::text_fit_note(fit_text(std::string(1234567, 'a')), true).find("全文仍完整保存"), std::string::npos);
}

TEST(TextFit, GroupDigits) {
    for (auto [n, text] : {std::pair<std::size_t, const char*>{0, "0"}, {999, "999"}, {1000, "1,000"},
                           {400000, "400,000"}, {13333334, "13,333,334"}}) {
        EXPECT_EQ(ui::group_digits(n), text);
    }
}
