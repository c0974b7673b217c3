// Whatever loads as a store must save and load back to an equal store, in the same written form.
// The reader must also agree with nlohmann's own parser wherever that one keeps every value.
#include "store/json_form.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Whether `value` holds something nlohmann's parser refuses or changes: a lone surrogate (held as
// ED A0..BF xx) in a text or a name, or a number kept as written.
bool holds_what_nlohmann_cannot(const store::Json& value) {
    auto lone = [](const std::string& s) {
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            if (static_cast<unsigned char>(s[i]) == 0xED && static_cast<unsigned char>(s[i + 1]) >= 0xA0) return true;
        }
        return false;
    };
    switch (value.type()) {
        case store::Json::value_t::binary: return true;
        case store::Json::value_t::string: return lone(value.get_ref<const std::string&>());
        case store::Json::value_t::array:
            for (const auto& item : value) {
                if (holds_what_nlohmann_cannot(item)) return true;
            }
            return false;
        case store::Json::value_t::object:
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (lone(it.key()) || holds_what_nlohmann_cannot(it.value())) return true;
            }
            return false;
        default: return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    store::ParseResult first = store::parse_json(text);

    // nlohmann's parser takes a NUL byte for the end of the text; JSON does not.
    store::Json theirs;
    bool they_read = text.find('\0') == std::string_view::npos;
    try {
        if (they_read) theirs = store::Json::parse(text.begin(), text.end());
    } catch (const std::exception&) {
        they_read = false;
    }
    if (!first.ok) {
        if (first.error.empty()) std::abort();
        // Only too deep a nesting may be refused by us alone.
        if (they_read && first.error.find("嵌套") == std::string::npos) std::abort();
        return 0;
    }
    const bool special = holds_what_nlohmann_cannot(first.value);
    if (!special && text.find('\0') == std::string_view::npos && (!they_read || theirs != first.value)) {
        std::abort();
    }

    std::string written = store::to_json_text(first.value);
    // A save's size is told before the text is made: the count must be the text's length.
    if (store::written_size(first.value) != written.size()) std::abort();
    for (unsigned char c : written) {
        if (c < 0x20 || c > 0x7E) std::abort();  // the written form is printable ASCII only
    }
    store::ParseResult second = store::parse_json(written);
    if (!second.ok) std::abort();
    // Texts, numbers and structure survive exactly.
    if (store::to_json_text(second.value) != written) std::abort();
    if (second.value != first.value) std::abort();
    return 0;
}
