// UTF-8 to UTF-16 and back, for the Windows file-system boundary, done here rather than through
// the system's narrow code page (which loses Chinese on a Western system and anything outside
// GBK on a Chinese one).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The store may hold a lone surrogate as its three-byte pattern (ED A0 80 for U+D800), so such a
// sequence becomes that one UTF-16 unit and comes back as the same three bytes. Any other byte
// that does not start a well-formed sequence becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);
// A surrogate pair becomes its four-byte sequence; a lone surrogate its three-byte pattern.
std::string utf16_to_utf8(std::u16string_view utf16);

}  // namespace platform
