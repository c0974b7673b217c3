#include "ui/guidance/guidance_logic.hpp"

#include "core/rotation_texts.hpp"

#include "platform/files.hpp"
#include "store/growth_stage.hpp"
#include "store/planting.hpp"
#include "store/variety.hpp"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace ui {

using store::Json;

std::vector<std::string> target_yield_values() {
    std::vector<std::string> values;
    for (int v = 200; v <= 900; v += 50) values.push_back(std::to_string(v));
    values.push_back("1000");
    return values;
}

void fill_planting_defaults(Json& record, int year) {
    if (!record.contains("规模")) record["规模"] = 20;
    if (!record.contains("地点")) record["地点"] = "Ostmarrow";
    if (!record.contains("除草剂")) record["除草剂"] = "";
    if (!record.contains("播种日期")) record["播种日期"] = store::default_sowing_date(year);
    if (!record.contains("花生品种")) record["花生品种"] = store::kDefaultVariety;
    if (!record.contains("目标产量")) record["目标产量"] = 350;
}

bool is_number_field(const std::string& key) { return key == "规模" || key == "目标产量"; }

FieldTake take_panel_field(Json& record, const std::string& key, const std::string& typed) {
    Json value;
    if (is_number_field(key)) {
        std::optional<long long> number = store::read_whole_number(typed);
        if (!number) return FieldTake::NotANumber;
        value = *number;
    } else {
        value = typed;
    }
    auto found = record.find(key);
    if (found != record.end() && *found == value) return FieldTake::Unchanged;
    record[key] = std::move(value);
    return FieldTake::Changed;
}

bool take_sowing_entry(Json& record, const std::string& entry) {
    std::optional<store::Date> typed = store::read_sowing_date(entry);
    if (!typed) return false;
    auto found = record.find("播种日期");
    std::optional<store::Date> kept;
    if (found != record.end() && found->is_string()) kept = store::read_sowing_date(found->get<std::string>());
    if (kept && *kept == *typed) return false;
    record["播种日期"] = entry;
    return true;
}

HerbicideTable read_herbicide_table(const std::filesystem::path& file) {
    HerbicideTable t;
    const std::string name = "“" + platform::to_utf8(file) + "”";
    if (!platform::exists(file)) {
        t.problem = "找不到除草剂表 " + name + "，没有可选的除草剂。";
        return t;
    }
    platform::ReadResult r = platform::read_file(file);
    if (!r.ok) {
        t.problem = "无法读取除草剂表 " + name + "：" + r.error + "。没有可选的除草剂。";
        return t;
    }
    store::ParseResult p = store::parse_json(r.data);
    if (!p.ok) {
        t.problem = "除草剂表 " + name + " 无法读取：" + p.error + "。没有可选的除草剂。";
        return t;
    }
    if (!p.value.is_object()) {
        t.problem = "除草剂表 " + name + " 的结构不对（应为以作物为键的对象）。没有可选的除草剂。";
        return t;
    }
    t.table = std::move(p.value);
    return t;
}

std::vector<std::string> common_herbicides(const Json& table, const std::string& crop) {
    if (!table.is_object()) return {};
    std::vector<std::string> peanut = core::herbicides_of(table, "花生");
    std::vector<std::string> other = core::herbicides_of(table, crop);
    std::unordered_set<std::string> in_other(other.begin(), other.end());
    std::vector<std::string> common;
    std::unordered_set<std::string> seen;
    for (const auto& name : peanut) {
        if (in_other.count(name) && seen.insert(name).second) common.push_back(name);
    }
    return common;
}

void add_herbicide_entries(Json& store, const std::vector<std::string>& herbicides) {
    Json& peanut = store::ensure_peanut_record(store);
    Json& type = store::ensure_object(peanut, "除草剂", store::kPeanutRecord);
    for (const auto& name : herbicides) {
        if (!type.contains(name)) type[name] = "";
    }
}

namespace {
std::string without_ascii_blanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}
}  // namespace

std::string 化学除草文本(const std::string& rotation_crop, const std::vector<std::string>& herbicides,
                       const std::vector<std::string>& warnings) {
    std::string joined;
    for (std::size_t i = 0; i < herbicides.size(); ++i) {
        if (i) joined += "，";
        joined += herbicides[i];
    }
    const std::string crop = without_ascii_blanks(rotation_crop);
    std::string text;
    if (crop.empty() || crop.find("花生") != std::string::npos) {
        // Peanut after peanut, also under a name that holds "花生" ("秋花生"), or no crop named:
        // peanut's own herbicides.
        text = herbicides.empty() ? "选用在花生上登记的除草剂，严格按照使用说明进行封闭或芽后除草。"
                                  : "选用在花生上登记的除草剂：" + joined + "，严格按照使用说明进行封闭或芽后除草。";
    } else if (herbicides.empty()) {
        text = "花生和" + crop + "没有共用的除草剂：花生田和" + crop + "田分别选用在各自作物上登记的除草剂，" +
               "严格按照使用说明使用，不要把一种作物的除草剂用在另一种作物上。";
    } else {
        text = "选用花生" + crop + "共用的除草剂：" + joined + "，严格按照使用说明进行封闭或芽后除草。";
        // Its wheat and barley products carry a safener and are not the product registered on peanut.
        const bool cereal = crop.find("小麦") != std::string::npos || crop.find("大麦") != std::string::npos;
        if (cereal && std::find(herbicides.begin(), herbicides.end(), "精噁唑禾草灵") != herbicides.end()) {
            text += "其中精噁唑禾草灵在花生田和" + crop + "田用的是两类产品：麦田产品加有安全剂，两者不能互相替代，"
                    "按标签上的登记作物分别选购。";
        }
    }
    return without_ascii_blanks(text + core::carry_over_paragraph(warnings));
}

std::string 轮作模式文本(const std::string& rotation_crop, const std::vector<std::string>& warnings) {
    return without_ascii_blanks(core::rotation_pattern(rotation_crop) + core::carry_over_paragraph(warnings));
}

std::string current_advice_default_date(int year) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d年03月08日", year);
    return buf;
}

std::string unreadable_date_message(const std::string& date) {
    const std::string how = "\n请按“2024年3月8日”的格式填写播种日期。";
    if (date.empty()) return "没有填写播种日期，无法推算花生的发育阶段。" + how;
    return "播种日期“" + date + "”无法识别为日期，无法推算花生的发育阶段。" + how;
}

}  // namespace ui
