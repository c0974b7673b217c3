// The variety table and the variety descriptions built from its rows.
#pragma once

#include "store/json_form.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace store {

// Variety name → description, in the order the names first occur in the table.
class VarietyDict {
public:
    const std::vector<std::string>& names() const { return names_; }
    // The description of a name, or nullptr when there is none.
    const std::string* find(const std::string& name) const;
    // Stores a description; a name seen before keeps its place and takes the new text.
    void set(const std::string& name, std::string description);
    std::size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::string> text_;
};

// A cell as text: a text unchanged, a whole number in decimal digits (of any length), a fraction in
// its shortest form ("45.5", "1.0"), a number kept as written (1e400) as written; anything else is
// the empty text.
std::string cell_text(const Json& cell);

// Builds the descriptions from the table's rows; row 0 holds the column names. Rows that cannot
// give a description (not an array, or a name in column 3 that is not a text) are skipped and
// named in `problems` (one line each, in Chinese), when given. Missing cells read as empty texts.
VarietyDict 品种信息合并(const Json& rows, std::vector<std::string>* problems = nullptr);

}  // namespace store
