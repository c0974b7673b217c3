// The crops the program names: the rotation crops the start window offers, the crops that bacterial
// wilt attacks, and the one way a crop name finds its row in a table. The content build script reads
// the rotation crops from this file too.
#pragma once

#include <array>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The crops offered as crop two, in the order the start window's box lists them.
inline constexpr auto kRotationCrops = std::to_array<std::string_view>({
    "水稻",
    "玉米",
    "小麦",
    "油菜",
    "大豆",
    "甘薯",
    "甘蔗",
});

// The rotation crops as the texts a widget's value list takes.
inline std::vector<std::string> rotation_crop_names() { return {kRotationCrops.begin(), kRotationCrops.end()}; }

// The 14 crops susceptible to bacterial wilt, in their fixed order.
inline const std::vector<std::string>& 易感青枯病作物_list() {
    static const std::vector<std::string> crops = {"花生", "大豆", "番茄", "辣椒", "茄子", "马铃薯", "菜豆",
                                                   "四季豆", "烟草", "芝麻", "生姜", "香蕉", "天竺葵", "穿心莲"};
    return crops;
}

// How a crop name meets the word of a table's row. Every table that answers a crop says which rule
// it follows, and finds its row with first_row_for_crop.
enum class CropMatch {
    same_name,     // the row names exactly this crop
    word_in_crop,  // the row's word occurs in the crop name: "春玉米" finds the row "玉米"
    crop_in_word,  // the crop name occurs in the row's word, which may list several crops: "小麦" and
                   // "大麦" both find the row "大麦小麦"; a name longer than the word never does
};

constexpr bool crop_matches(std::string_view row_word, std::string_view crop, CropMatch rule) {
    switch (rule) {
        case CropMatch::same_name: return row_word == crop;
        case CropMatch::word_in_crop: return crop.find(row_word) != std::string_view::npos;
        case CropMatch::crop_in_word: return row_word.find(crop) != std::string_view::npos;
    }
    return false;
}

// The first row of `rows` (in table order) whose `word` matches `crop` by `rule`, or null.
template <class Rows>
constexpr auto first_row_for_crop(const Rows& rows, std::string_view crop, CropMatch rule) -> decltype(&*std::begin(rows)) {
    for (const auto& row : rows) {
        if (crop_matches(row.word, crop, rule)) return &row;
    }
    return nullptr;
}

// The families a crop belongs to, as the rotation chart colours them: peanut itself, the other
// legumes (a legume after a legume is the rotation's own question), the cereals, the root and tuber
// crops, the oil crops, the vegetables, and the rest (cotton, sugarcane, tobacco, any name the
// program does not know).
enum class CropFamily { Peanut, Legume, Cereal, Root, Oil, Vegetable, Other };
inline constexpr auto kCropFamilyOrder = std::to_array<CropFamily>(
    {CropFamily::Peanut, CropFamily::Legume, CropFamily::Cereal, CropFamily::Root, CropFamily::Oil,
     CropFamily::Vegetable, CropFamily::Other});

struct CropFamilyRow {
    std::string_view word;  // found in the crop's name (CropMatch::word_in_crop): "夏玉米" is 玉米
    CropFamily family;
};
// The family of a crop: the first row whose word the crop's name holds, so a word that names a crop
// of another family inside a longer name comes before the shorter word it holds ("土豆" before "豆",
// "地瓜" before "瓜", "菜豆" before "菜"; "油菜" is an oil crop, met before the vegetables' "菜").
// Every rotation crop and peanut has its row.
inline constexpr auto kCropFamilies = std::to_array<CropFamilyRow>({
    {"花生", CropFamily::Peanut},
    {"土豆", CropFamily::Root},       {"地瓜", CropFamily::Root},       {"豆薯", CropFamily::Root},
    {"大豆", CropFamily::Legume},     {"绿豆", CropFamily::Legume},     {"红豆", CropFamily::Legume},
    {"小豆", CropFamily::Legume},     {"蚕豆", CropFamily::Legume},     {"豌豆", CropFamily::Legume},
    {"豇豆", CropFamily::Legume},     {"菜豆", CropFamily::Legume},     {"芸豆", CropFamily::Legume},
    {"扁豆", CropFamily::Legume},     {"苜蓿", CropFamily::Legume},     {"紫云英", CropFamily::Legume},
    {"豆", CropFamily::Legume},
    {"玉米", CropFamily::Cereal},     {"小麦", CropFamily::Cereal},     {"大麦", CropFamily::Cereal},
    {"燕麦", CropFamily::Cereal},     {"荞麦", CropFamily::Cereal},     {"青稞", CropFamily::Cereal},
    {"高粱", CropFamily::Cereal},     {"谷子", CropFamily::Cereal},     {"小米", CropFamily::Cereal},
    {"糜子", CropFamily::Cereal},     {"黍", CropFamily::Cereal},       {"粟", CropFamily::Cereal},
    {"水稻", CropFamily::Cereal},     {"稻", CropFamily::Cereal},       {"麦", CropFamily::Cereal},
    {"甘薯", CropFamily::Root},       {"红薯", CropFamily::Root},       {"马铃薯", CropFamily::Root},
    {"木薯", CropFamily::Root},       {"薯", CropFamily::Root},         {"胡萝卜", CropFamily::Root},
    {"甜菜", CropFamily::Root},
    {"萝卜", CropFamily::Root},       {"山药", CropFamily::Root},       {"芋", CropFamily::Root},
    {"油菜", CropFamily::Oil},        {"芝麻", CropFamily::Oil},        {"向日葵", CropFamily::Oil},
    {"葵花", CropFamily::Oil},        {"油葵", CropFamily::Oil},        {"胡麻", CropFamily::Oil},
    {"亚麻", CropFamily::Oil},
    {"白菜", CropFamily::Vegetable},  {"甘蓝", CropFamily::Vegetable},  {"花椰菜", CropFamily::Vegetable},
    {"菠菜", CropFamily::Vegetable},  {"芹菜", CropFamily::Vegetable},  {"莴苣", CropFamily::Vegetable},
    {"番茄", CropFamily::Vegetable},  {"西红柿", CropFamily::Vegetable}, {"辣椒", CropFamily::Vegetable},
    {"茄子", CropFamily::Vegetable},  {"瓜", CropFamily::Vegetable},    {"葱", CropFamily::Vegetable},
    {"蒜", CropFamily::Vegetable},    {"韭", CropFamily::Vegetable},    {"姜", CropFamily::Vegetable},
    {"菜", CropFamily::Vegetable},
    {"棉", CropFamily::Other},        {"甘蔗", CropFamily::Other},      {"烟", CropFamily::Other},
});

// The family of a crop as typed; a name no row knows (and an empty one) is CropFamily::Other.
constexpr CropFamily crop_family(std::string_view crop) {
    if (crop.empty()) return CropFamily::Other;
    const CropFamilyRow* row = first_row_for_crop(kCropFamilies, crop, CropMatch::word_in_crop);
    return row ? row->family : CropFamily::Other;
}

// The family's name, as the chart's legend shows it.
constexpr std::string_view crop_family_name(CropFamily family) {
    switch (family) {
        case CropFamily::Peanut: return "花生";
        case CropFamily::Legume: return "其他豆类";
        case CropFamily::Cereal: return "谷物";
        case CropFamily::Root: return "薯类根菜";
        case CropFamily::Oil: return "油料";
        case CropFamily::Vegetable: return "蔬菜";
        case CropFamily::Other: return "其他";
    }
    return "其他";
}

// Whether `crop` is one of `names`, each naming exactly one crop.
inline bool crop_listed(const std::vector<std::string>& names, std::string_view crop) {
    for (const auto& name : names) {
        if (crop_matches(name, crop, CropMatch::same_name)) return true;
    }
    return false;
}

}  // namespace store
