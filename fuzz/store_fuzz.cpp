// Whatever loads as a store must save and load back to an equal store, in the same written form.
#include "store/json_form.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    store::ParseResult first = store::parse_json(text);
    if (!first.ok) {
        if (first.error.empty()) std::abort();
        return 0;
    }
    std::string written = store::to_json_text(first.value);
    for (unsigned char c : written) {
        if (c < 0x20 || c > 0x7E) std::abort();  // the written form is printable ASCII only
    }
    store::ParseResult second = store::parse_json(written);
    if (!second.ok) std::abort();
    // Texts and structure survive exactly; numbers survive as the same values.
    if (store::to_json_text(second.value) != written) std::abort();
    if (second.value != first.value) {
        // Only NaN-free floats compare equal; anything else that differs is a fault.
        std::abort();
    }
    return 0;
}
