#include "store/variety.hpp"

#include <string_view>

namespace store {

const std::string* VarietyDict::find(const std::string& name) const {
    auto it = text_.find(name);
    return it == text_.end() ? nullptr : &it->second;
}

void VarietyDict::set(const std::string& name, std::string description) {
    auto [it, inserted] = text_.insert_or_assign(name, std::move(description));
    if (inserted) names_.push_back(name);
}

std::string cell_text(const Json& cell) {
    switch (cell.type()) {
        case Json::value_t::string: return cell.get<std::string>();
        case Json::value_t::number_integer: return std::to_string(cell.get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(cell.get<std::uint64_t>());
        case Json::value_t::number_float: return format_double(cell.get<double>());
        case Json::value_t::binary: {
            // A whole number beyond 64 bits (or 1e400) shows as it was written.
            auto literal = number_literal(cell);
            return literal ? std::string(*literal) : std::string();
        }
        default: return {};
    }
}

namespace {

// The characteristics template; each {} takes the next of the values of columns 7 to 37.
constexpr std::string_view kTemplate =
    "特征特性：{},生育期为{}天，株型{}；主茎高{}厘米，侧枝长{}厘米，总分枝数{}条，结果枝数{}条，"
    "单株饱果数{}颗，饱果率{}%，；百果重{}克，百仁重{}克，出仁率{}%；粗脂肪{}%，粗蛋白{}%，"
    "茎蔓粗蛋白{}%,油酸{}%,亚油酸{}%,棕榈酸{}%,青枯病{},白绢病{},锈病{}，网斑病{},叶斑病{},果腐病{};"
    "第一轮测试荚果亩产{}公斤，第二轮测试荚果亩产{}公斤，第一轮测试籽仁亩产{}公斤，"
    "第二轮测试籽仁亩产{}公斤,休眠性{}\n栽培技术要点：{}\n种植区域：{}";

std::vector<std::string_view> template_pieces() {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = kTemplate.find("{}", start)) != std::string_view::npos; start = at + 2) {
        pieces.push_back(kTemplate.substr(start, at - start));
    }
    pieces.push_back(kTemplate.substr(start));
    return pieces;
}

std::string cell_at(const Json& row, std::size_t index) {
    return index < row.size() ? cell_text(row[index]) : std::string();
}

void remove_ascii_blanks(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ') out += c;
    }
    text.swap(out);
}

}  // namespace

VarietyDict 品种信息合并(const Json& rows, std::vector<std::string>* problems) {
    VarietyDict dict;
    auto note = [&](std::string line) {
        if (problems) problems->push_back(std::move(line));
    };
    if (!rows.is_array()) {
        note("品种表不是由行组成的列表");
        return dict;
    }
    if (rows.empty()) return dict;
    static const std::vector<std::string_view> pieces = template_pieces();
    const Json& header = rows[0];
    const Json empty_row = Json::array();
    const Json& names = header.is_array() ? header : empty_row;

    for (std::size_t r = 1; r < rows.size(); ++r) {
        const Json& row = rows[r];
        if (!row.is_array()) {
            note("第 " + std::to_string(r + 1) + " 行不是由单元格组成的列表，已跳过");
            continue;
        }
        if (row.size() < 4 || !row[3].is_string()) {
            note("第 " + std::to_string(r + 1) + " 行的品种名称（第 4 列）不是文字，已跳过");
            continue;
        }
        std::string text;
        for (std::size_t col : {0u, 4u, 5u, 6u}) {
            text += cell_at(names, col);
            text += "：";
            text += cell_at(row, col);
            text += '\n';
        }
        for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
            text += pieces[k];
            text += cell_at(row, 7 + k);
        }
        text += pieces.back();
        remove_ascii_blanks(text);
        dict.set(row[3].get<std::string>(), std::move(text));
    }
    return dict;
}

}  // namespace store
