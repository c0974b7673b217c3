// Variety descriptions from any JSON: never a crash, and a description for every name offered.
#include "store/json_form.hpp"
#include "store/variety.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    store::ParseResult parsed = store::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok) return 0;
    std::vector<std::string> problems;
    store::VarietyDict dict = store::品种信息合并(parsed.value, &problems);
    for (const auto& name : dict.names()) {
        const std::string* text = dict.find(name);
        if (!text) std::abort();
        if (text->find(' ') != std::string::npos) std::abort();  // ASCII blanks are always removed
    }
    return 0;
}
