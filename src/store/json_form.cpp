#include "store/json_form.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace store {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_u_escape(std::string& out, unsigned unit) {
    char buf[6] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                   kHex[unit & 0xF]};
    out.append(buf, 6);
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i. Malformed input gives
// U+FFFD for one byte, so that a damaged text can still be written.
unsigned decode_utf8(const unsigned char* s, std::size_t n, std::size_t& i) {
    unsigned c = s[i];
    auto cont = [&](std::size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF && cont(1)) {
        unsigned cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
        i += 2;
        return cp;
    }
    if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
        unsigned cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            i += 3;
            return cp;
        }
    } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        unsigned cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            i += 4;
            return cp;
        }
    }
    i += 1;
    return 0xFFFD;
}

void append_string(std::string& out, const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    out += '"';
    std::size_t i = 0;
    while (i < n) {
        // Copy a run of characters that need no escape in one go.
        std::size_t start = i;
        while (i < n && s[i] >= 0x20 && s[i] <= 0x7E && s[i] != '"' && s[i] != '\\') ++i;
        if (i > start) out.append(text, start, i - start);
        if (i >= n) break;
        unsigned char c = s[i];
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default: append_u_escape(out, c); break;
            }
            ++i;
            continue;
        }
        unsigned cp = decode_utf8(s, n, i);
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            append_u_escape(out, 0xD800 | (cp >> 10));
            append_u_escape(out, 0xDC00 | (cp & 0x3FF));
        } else {
            append_u_escape(out, cp);
        }
    }
    out += '"';
}

template <class Int>
void append_integer(std::string& out, Int v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace

std::string format_double(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, r.ptr);  // e.g. "-1.2345e+16": shortest round-trip digits
    std::string out;
    std::size_t pos = 0;
    if (sci[0] == '-') {
        out += '-';
        pos = 1;
    }
    std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t k = pos; k < e; ++k) {
        if (sci[k] != '.') digits += sci[k];
    }
    int exponent = std::stoi(sci.substr(e + 1));
    int decpt = exponent + 1;  // value = 0.digits × 10^decpt
    const int nd = static_cast<int>(digits.size());
    if (decpt > -4 && decpt <= 16) {
        if (decpt <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-decpt), '0');
            out += digits;
        } else if (decpt >= nd) {
            out += digits;
            out.append(static_cast<std::size_t>(decpt - nd), '0');
            out += ".0";
        } else {
            out += digits.substr(0, static_cast<std::size_t>(decpt));
            out += '.';
            out += digits.substr(static_cast<std::size_t>(decpt));
        }
    } else {
        out += digits[0];
        if (nd > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        int a = exponent < 0 ? -exponent : exponent;
        if (a < 10) out += '0';
        out += std::to_string(a);
    }
    return out;
}

void append_json(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ", ";
                first = false;
                append_string(out, it.key());
                out += ": ";
                append_json(out, it.value());
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ", ";
                first = false;
                append_json(out, item);
            }
            out += ']';
            break;
        }
        case Json::value_t::string: append_string(out, value.get_ref<const std::string&>()); break;
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
        case Json::value_t::number_integer: append_integer(out, value.get<std::int64_t>()); break;
        case Json::value_t::number_unsigned: append_integer(out, value.get<std::uint64_t>()); break;
        case Json::value_t::number_float: out += format_double(value.get<double>()); break;
        case Json::value_t::null:
        case Json::value_t::binary:
        case Json::value_t::discarded: out += "null"; break;
    }
}

std::string to_json_text(const Json& value) {
    std::string out;
    append_json(out, value);
    return out;
}

namespace {
// Deepest nesting of arrays and objects outside strings; the writer and the widgets walk values
// recursively, so absurd nesting is refused at the door.
std::size_t nesting_depth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}
constexpr std::size_t kMaxDepth = 256;
}  // namespace

ParseResult parse_json(std::string_view text) {
    ParseResult r;
    if (nesting_depth(text) > kMaxDepth) {
        r.error = "数据嵌套层次过深（超过 " + std::to_string(kMaxDepth) + " 层）";
        return r;
    }
    try {
        r.value = Json::parse(text.begin(), text.end());
        r.ok = true;
    } catch (const Json::parse_error& e) {
        // Give the place as line and column, counted in characters, which a user can find.
        std::size_t byte = e.byte > 0 ? e.byte - 1 : 0;
        if (byte > text.size()) byte = text.size();
        std::size_t line = 1, column = 1;
        for (std::size_t k = 0; k < byte; ++k) {
            unsigned char c = static_cast<unsigned char>(text[k]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++column;
            }
        }
        if (text.empty() || text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            r.error = "文件是空的";
        } else {
            r.error = "不是有效的 JSON 数据（第 " + std::to_string(line) + " 行第 " + std::to_string(column) +
                      " 个字符附近有误）";
        }
    } catch (const std::exception& e) {
        r.error = std::string("无法读取 JSON 数据：") + e.what();
    }
    return r;
}

}  // namespace store
