#include "ui/start/advisory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::作物建议;

namespace {

const std::string kWiltWarning = "该作物在高温高湿和酸性土壤等环境下不适合与花生轮作！\n请谨慎安排。";

const std::string kRice = "水田环境可有效抑制花生土传病害（如青枯病）,实现粮油双丰收。\n推荐的轮作模式";
const std::string kMaize = "玉米需氮较多，可利用花生固氮后的土壤，错开根系分布层，减少竞争。\n推荐的轮作模式";

// The messages that start with the crop name, completed for `crop`.
std::string wheat(const std::string& crop) {
    return crop + "秋播作物，适合在花生收获后种植，形成“花生-冬小麦-玉米”循环。\n推荐的轮作模式";
}
std::string carrot(const std::string& crop) {
    return crop + "需氮较多，可利用花生固氮后的土壤，错开根系分布层，减少竞争。\n推荐的轮作模式";
}
std::string leafy(const std::string& crop) { return crop + "生长期短，改善土壤结构。\n推荐的轮作模式"; }
std::string cotton(const std::string& crop) {
    return crop + "耐贫瘠，与花生无共同病害，适合干旱地区。\n推荐的轮作模式";
}
std::string sunflower(const std::string& crop) { return crop + "深根系，抗旱且能活化土壤中的磷钾。\n推荐的轮作模式"; }
std::string ryegrass(const std::string& crop) { return crop + "盖土壤，防止侵蚀，翻压后增加有机质。\n推荐的轮作模式"; }
std::string alfalfa(const std::string& crop) { return crop + "固氮能力强，适合长期休耕前种植，但需注意豆科连作障碍。"; }
std::string sorghum(const std::string& crop) { return crop + "分泌次生化合物抑制线虫。\n推荐的轮作模式"; }
std::string sweet_potato(const std::string& crop) { return crop + "改善土壤物理结构。\n推荐的轮作模式"; }
std::string garlic(const std::string& crop) { return crop + "为高价值蔬菜可短期轮作，提升收入。\n推荐的轮作模式"; }
std::string fallback(const std::string& crop) { return crop + "可与花生轮作。"; }

struct InfoCase {
    std::string crop;
    std::string message;
};

void expect_information(const std::vector<InfoCase>& cases) {
    for (const InfoCase& c : cases) {
        SCOPED_TRACE("crop \"" + c.crop + "\"");
        ui::CropAdvice advice = 作物建议(c.crop, ui::易感青枯病作物_list());
        EXPECT_FALSE(advice.warning);
        EXPECT_EQ(advice.title, "OK");
        EXPECT_EQ(advice.message, c.message);
    }
}

}  // namespace

TEST(WiltList, FourteenCropsInOrder) {
    EXPECT_EQ(ui::易感青枯病作物_list(),
              (std::vector<std::string>{"花生", "大豆", "番茄", "辣椒", "茄子", "马铃薯", "菜豆", "四季豆", "烟草",
                                        "芝麻", "生姜", "香蕉", "天竺葵", "穿心莲"}));
}

TEST(CropAdvice, EveryWiltCropGetsTheWarningAlone) {
    for (const std::string& crop : ui::易感青枯病作物_list()) {
        SCOPED_TRACE(crop);
        ui::CropAdvice advice = 作物建议(crop, ui::易感青枯病作物_list());
        EXPECT_TRUE(advice.warning);
        EXPECT_EQ(advice.title, "警示");
        EXPECT_EQ(advice.message, kWiltWarning);
    }
}

TEST(CropAdvice, WiltListMatchesWholeNamesOnly) {
    // Parts of a listed name, or a listed name inside a longer one, are not on the list.
    expect_information({
        {"豆", fallback("豆")},
        {"马铃", fallback("马铃")},
        {"花生米", fallback("花生米")},
        {"大豆 ", fallback("大豆 ")},
        {"黄大豆", fallback("黄大豆")},
    });
}

TEST(CropAdvice, UsesTheWiltListItIsGiven) {
    ui::CropAdvice maize = 作物建议("玉米", {"玉米"});
    EXPECT_TRUE(maize.warning);
    EXPECT_EQ(maize.message, kWiltWarning);

    ui::CropAdvice soybean = 作物建议("大豆", {});
    EXPECT_FALSE(soybean.warning);
    EXPECT_EQ(soybean.title, "OK");
    EXPECT_EQ(soybean.message, fallback("大豆"));
}

TEST(CropAdvice, ValuesOfTheCropBoxList) {
    expect_information({
        {"水稻", kRice},
        {"玉米", kMaize},
        {"小麦", wheat("小麦")},
        {"油菜", fallback("油菜")},
        {"甘薯", sweet_potato("甘薯")},
        {"甘蔗", fallback("甘蔗")},
    });
    EXPECT_TRUE(作物建议("大豆", ui::易感青枯病作物_list()).warning);
}

TEST(CropAdvice, EveryAdvisoryRowAnswersTheNamesInsideItsTestText) {
    expect_information({
        {"水稻", kRice},
        {"稻", kRice},  // rows 1 and 2 show their fixed text whatever matched
        {"玉米", kMaize},
        {"米", kMaize},
        {"大麦", wheat("大麦")},
        {"小麦", wheat("小麦")},
        {"大麦小麦", wheat("大麦小麦")},
        {"麦小", wheat("麦小")},
        {"胡萝卜", carrot("胡萝卜")},
        {"萝卜", carrot("萝卜")},
        {"菠菜", leafy("菠菜")},
        {"生菜", leafy("生菜")},
        {"棉花", cotton("棉花")},
        {"木薯", cotton("木薯")},
        {"向日葵", sunflower("向日葵")},
        {"黑麦草", ryegrass("黑麦草")},
        {"苜蓿", alfalfa("苜蓿")},
        {"高粱", sorghum("高粱")},
        {"甘薯", sweet_potato("甘薯")},
        {"大蒜", garlic("大蒜")},
    });
}

TEST(CropAdvice, TestTextMustContainTheName) {
    expect_information({
        // Longer than every test text it resembles.
        {"冬小麦", fallback("冬小麦")},
        {"水稻田", fallback("水稻田")},
        {"胡萝卜缨", fallback("胡萝卜缨")},
        {"小麦大麦", fallback("小麦大麦")},
        {"油菜", fallback("油菜")},
        {"Maize", fallback("Maize")},
    });
}

TEST(CropAdvice, FirstMatchingRowWins) {
    expect_information({
        {"麦", wheat("麦")},  // in row 3 and in row 8 (黑麦草)
        {"草", ryegrass("草")},
        {"生", leafy("生")},  // only in 菠菜生菜, although 花生 is on the wilt list
        {"", kRice},          // the empty name occurs in every test text
    });
}

TEST(CropAdvice, MessagePunctuation) {
    // The rice message keeps its ASCII comma, the wheat message its curly quotes and ASCII dashes.
    EXPECT_NE(作物建议("水稻", ui::易感青枯病作物_list()).message.find("\uFF08如青枯病\uFF09,实现"), std::string::npos);
    ui::CropAdvice wheat_advice = 作物建议("小麦", ui::易感青枯病作物_list());
    EXPECT_NE(wheat_advice.message.find("\u201C花生-冬小麦-玉米\u201D"), std::string::npos);
    EXPECT_EQ(作物建议("大豆", ui::易感青枯病作物_list()).message,
              "该作物在高温高湿和酸性土壤等环境下不适合与花生轮作\uFF01\n请谨慎安排\u3002");
}
