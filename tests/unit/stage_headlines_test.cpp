#include "core/stage_headlines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using core::stage_headlines;

TEST(StageHeadlines, NumberedPointsGiveTheirWordsUpToTheFirstStop) {
    const struct {
        const char* what;
        std::string advice;
        std::size_t most;
        std::vector<std::string> headlines;
    } cases[] = {
        {"a heading before its colon, points after an introduction",
         "从始花到盛花为开花下针期。\n\n管理要点：\n1. 水分：保持湿润。\n2. 中耕培土：迎针。\n3. 补钙：追施石膏。\n4. 控旺：观察。",
         3, {"水分", "中耕培土", "补钙"}},
        {"a point that is a sentence: up to its comma or full stop",
         "1. 查苗补苗，确保全苗。\n2. 保持土壤湿润但不积水。\n", 3, {"查苗补苗", "保持土壤湿润但不积水"}},
        {"fullwidth digits, other marks, blanks, Windows line breaks",
         "  １、播种深度3～5厘米\r\n2）覆膜；放苗\r\n\u30003．选晴天收获", 5, {"播种深度3～5厘米", "覆膜", "选晴天收获"}},
        {"fewer than asked for", "1. 水分：浇水", 3, {"水分"}},
        {"none asked for", "1. 水分：浇水", 0, {}},
        {"a point without words before its stop is passed over", "1. ：空\n2. 病害：防治", 3, {"病害"}},
        {"numbers that are not points: a date, a figure", "2024年3月8日播种。\n10～15天出苗", 3, {"2024年3月8日播种"}},
        {"no points: the first line that is not blank, to its full stop",
         "\n   \n植株上部叶片变黄，即进入收获期。此后及时收获。\n第二行", 3, {"植株上部叶片变黄，即进入收获期"}},
        {"no points and no full stop: the whole first line", "适时收获", 3, {"适时收获"}},
        {"an empty text", "", 3, {}},
        {"blanks only", " \n\u3000\n", 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stage_headlines(c.advice, c.most), c.headlines);
    }
}
