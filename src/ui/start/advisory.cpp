#include "ui/start/advisory.hpp"

#include <algorithm>

namespace ui {

namespace {

struct AdvisoryRow {
    const char* test;
    const char* message;
};

// A row matches when the crop name occurs inside its test text; "{}" takes the crop name.
constexpr AdvisoryRow kAdvisory[] = {
    {"水稻", "水田环境可有效抑制花生土传病害（如青枯病）,实现粮油双丰收。\n推荐的轮作模式"},
    {"玉米", "玉米需氮较多，可利用花生固氮后的土壤，错开根系分布层，减少竞争。\n推荐的轮作模式"},
    {"大麦小麦", "{}秋播作物，适合在花生收获后种植，形成\u201c花生-冬小麦-玉米\u201d循环。\n推荐的轮作模式"},
    {"胡萝卜", "{}需氮较多，可利用花生固氮后的土壤，错开根系分布层，减少竞争。\n推荐的轮作模式"},
    {"菠菜生菜", "{}生长期短，改善土壤结构。\n推荐的轮作模式"},
    {"棉花木薯", "{}耐贫瘠，与花生无共同病害，适合干旱地区。\n推荐的轮作模式"},
    {"向日葵", "{}深根系，抗旱且能活化土壤中的磷钾。\n推荐的轮作模式"},
    {"黑麦草", "{}盖土壤，防止侵蚀，翻压后增加有机质。\n推荐的轮作模式"},
    {"苜蓿", "{}固氮能力强，适合长期休耕前种植，但需注意豆科连作障碍。"},
    {"高粱", "{}分泌次生化合物抑制线虫。\n推荐的轮作模式"},
    {"甘薯", "{}改善土壤物理结构。\n推荐的轮作模式"},
    {"大蒜", "{}为高价值蔬菜可短期轮作，提升收入。\n推荐的轮作模式"},
};
constexpr const char* kFallback = "{}可与花生轮作。";
constexpr const char* kWiltWarning = "该作物在高温高湿和酸性土壤等环境下不适合与花生轮作！\n请谨慎安排。";

std::string fill(std::string pattern, const std::string& crop) {
    auto at = pattern.find("{}");
    if (at != std::string::npos) pattern.replace(at, 2, crop);
    return pattern;
}

}  // namespace

CropAdvice 作物建议(const std::string& crop, const std::vector<std::string>& 易感青枯病作物) {
    if (std::find(易感青枯病作物.begin(), 易感青枯病作物.end(), crop) != 易感青枯病作物.end()) {
        return {true, "警示", kWiltWarning};
    }
    for (const auto& row : kAdvisory) {
        if (std::string_view(row.test).find(crop) != std::string_view::npos) {
            return {false, "OK", fill(row.message, crop)};
        }
    }
    return {false, "OK", fill(kFallback, crop)};
}

}  // namespace ui
