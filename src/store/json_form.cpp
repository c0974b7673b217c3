#include "store/json_form.hpp"

#include "store/utf8.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

namespace store {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_u_escape(std::string& out, unsigned unit) {
    char buf[6] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                   kHex[unit & 0xF]};
    out.append(buf, 6);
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
        // A lone surrogate, as the reader holds one, is written as its escape; any other damaged
        // byte as U+FFFD, so that a damaged text can still be written.
        const utf8::Decoded d = utf8::decode(text, i, utf8::Rules::Surrogates);
        i += d.length;
        unsigned cp = d.code_point;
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
        case Json::value_t::binary:
            if (auto literal = number_literal(value)) {
                out += *literal;
                break;
            }
            out += "null";
            break;
        case Json::value_t::null:
        case Json::value_t::discarded: out += "null"; break;
    }
}

std::string to_json_text(const Json& value) {
    std::string out;
    append_json(out, value);
    return out;
}

namespace {

// What append_string writes for `text`, counted the same way.
std::uintmax_t string_size(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::uintmax_t size = 2;
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c >= 0x20 && c <= 0x7E) {
            size += c == '"' || c == '\\' ? 2 : 1;
            ++i;
        } else if (c < 0x80) {
            size += c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\f' ? 2 : 6;
            ++i;
        } else {
            const utf8::Decoded d = utf8::decode(text, i, utf8::Rules::Surrogates);
            i += d.length;
            size += d.code_point > 0xFFFF ? 12 : 6;
        }
    }
    return size;
}

template <class Int>
std::uintmax_t integer_size(Int v) {
    char buf[32];
    return static_cast<std::uintmax_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

}  // namespace

std::uintmax_t written_size(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            std::uintmax_t size = 2;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (it != value.begin()) size += 2;
                size += string_size(it.key()) + 2 + written_size(it.value());
            }
            return size;
        }
        case Json::value_t::array: {
            std::uintmax_t size = 2;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (it != value.begin()) size += 2;
                size += written_size(*it);
            }
            return size;
        }
        case Json::value_t::string: return string_size(value.get_ref<const std::string&>());
        case Json::value_t::boolean: return value.get<bool>() ? 4 : 5;
        case Json::value_t::number_integer: return integer_size(value.get<std::int64_t>());
        case Json::value_t::number_unsigned: return integer_size(value.get<std::uint64_t>());
        case Json::value_t::number_float: return format_double(value.get<double>()).size();
        case Json::value_t::binary:
            if (auto literal = number_literal(value)) return literal->size();
            return 4;
        case Json::value_t::null:
        case Json::value_t::discarded: return 4;
    }
    return 4;
}

namespace {

constexpr std::uint8_t kNumberLiteral = 0x4E;  // the binary subtype of a number kept as written
constexpr std::size_t kMaxDepth = 256;          // the writer and the widgets walk values recursively

// What a byte inside a text asks of the reader: 0 nothing, 1 the end, an escape or a control
// character, 2 the start of a multi-byte character.
struct TextBytes {
    unsigned char kind[256] = {};
    constexpr TextBytes() {
        for (int b = 0; b < 256; ++b) kind[b] = b < 0x20 || b == '"' || b == '\\' ? 1 : b >= 0x80 ? 2 : 0;
    }
};
constexpr TextBytes kTextBytes;

// The value of a hex digit, or -1.
struct HexDigits {
    signed char value[256] = {};
    constexpr HexDigits() {
        for (int b = 0; b < 256; ++b) {
            value[b] = b >= '0' && b <= '9'   ? static_cast<signed char>(b - '0')
                       : b >= 'a' && b <= 'f' ? static_cast<signed char>(b - 'a' + 10)
                       : b >= 'A' && b <= 'F' ? static_cast<signed char>(b - 'A' + 10)
                                              : -1;
        }
    }
};
constexpr HexDigits kHexDigits;

// Finds an object's members by name once it has a good many, where looking through all of them for
// every new name would cost the square of their number. Holds the members' places, not their names,
// which move when the members grow.
class NameIndex {
public:
    explicit NameIndex(const Json::object_t& members)
        : places_(0, Hash{&members}, Same{&members}) {}
    // The place of the member with the same name as the last one, or the last one's own place.
    std::size_t add_last(std::size_t last) { return *places_.insert(last).first; }

private:
    struct Hash {
        const Json::object_t* members;
        std::size_t operator()(std::size_t k) const { return std::hash<std::string>{}(members->begin()[k].first); }
    };
    struct Same {
        const Json::object_t* members;
        bool operator()(std::size_t a, std::size_t b) const { return members->begin()[a].first == members->begin()[b].first; }
    };
    std::unordered_set<std::size_t, Hash, Same> places_;
};
constexpr std::size_t kIndexFrom = 16;

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Reads one JSON text into a Json. Recursive, with the nesting bounded by kMaxDepth. On failure
// `error_at` is the offset of the byte where the text goes wrong and `reason` says what is wrong.
class Reader {
public:
    explicit Reader(std::string_view text)
        : text_(text), s_(reinterpret_cast<const unsigned char*>(text.data())), n_(text.size()) {}

    bool document(Json& out) {
        if (n_ >= 3 && s_[0] == 0xEF && s_[1] == 0xBB && s_[2] == 0xBF) i_ = first_ = 3;
        skip_blanks();
        if (i_ == n_) {
            empty = true;
            return false;
        }
        if (!value(out)) return false;
        skip_blanks();
        if (i_ != n_) return fail(i_, "数据结束后还有多余的内容");
        return true;
    }

    std::size_t first_ = 0;  // the first byte after a byte-order mark
    std::size_t error_at = 0;
    std::string reason;
    bool empty = false;
    bool too_deep = false;
    // The first name given twice in an object, and the offset of its second giving.
    std::optional<std::string> repeated_name;
    std::size_t repeated_at = 0;

private:
    bool fail(std::size_t at, std::string why) {
        error_at = at;
        reason = std::move(why);
        return false;
    }
    bool fail_end() { return fail(n_, "数据在此意外结束，内容不完整"); }

    void repeated(const std::string& name, std::size_t at) {
        if (repeated_name) return;
        repeated_name = name;
        repeated_at = at;
    }

    void skip_blanks() {
        while (i_ < n_ && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }

    bool value(Json& out) {
        if (i_ >= n_) return fail_end();
        switch (s_[i_]) {
            case '{': return object(out);
            case '[': return array(out);
            case '"':
                out = Json::value_t::string;
                return text(out.get_ref<std::string&>());
            case 't': return word("true", true, out);
            case 'f': return word("false", false, out);
            case 'n': return word("null", nullptr, out);
            default:
                if (s_[i_] == '-' || is_digit(s_[i_])) return number(out);
                return fail(i_, "此处应为一个值（对象、列表、文字、数字、true、false 或 null）");
        }
    }

    bool word(std::string_view w, Json given, Json& out) {
        if (n_ - i_ < w.size() || std::memcmp(s_ + i_, w.data(), w.size()) != 0) {
            return fail(i_, "无法识别的内容（应为 true、false 或 null）");
        }
        i_ += w.size();
        out = std::move(given);
        return true;
    }

    bool enter() {
        if (++depth_ <= kMaxDepth) return true;
        too_deep = true;
        return fail(i_, "");
    }

    bool object(Json& out) {
        if (!enter()) return false;
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        std::optional<NameIndex> index;
        ++i_;
        skip_blanks();
        if (i_ < n_ && s_[i_] == '}') {
            ++i_;
            --depth_;
            return true;
        }
        for (;;) {
            if (i_ >= n_) return fail_end();
            if (s_[i_] != '"') return fail(i_, "此处应为带引号的名称");
            const std::size_t key_at = i_;
            std::string key;
            if (!text(key)) return false;
            skip_blanks();
            if (i_ >= n_) return fail_end();
            if (s_[i_] != ':') return fail(i_, "名称后应为“:”");
            ++i_;
            skip_blanks();
            // A name given twice keeps its first place and its last value, as Python's json does.
            Json* slot = nullptr;
            if (!index) {
                for (auto& m : members) {
                    if (m.first == key) {
                        slot = &m.second;
                        repeated(key, key_at);
                        break;
                    }
                }
                if (!slot) {
                    slot = &members.emplace_back(std::move(key), nullptr).second;
                    if (members.size() == kIndexFrom) {
                        index.emplace(members);
                        for (std::size_t k = 0; k < members.size(); ++k) index->add_last(k);
                    }
                }
            } else {
                members.emplace_back(std::move(key), nullptr);
                const std::size_t place = index->add_last(members.size() - 1);
                if (place != members.size() - 1) {
                    members.pop_back();
                    repeated(members.begin()[place].first, key_at);
                }
                slot = &members.begin()[place].second;
            }
            if (!value(*slot)) return false;
            skip_blanks();
            if (i_ >= n_) return fail_end();
            if (s_[i_] == '}') break;
            if (s_[i_] != ',') return fail(i_, "此处应为“,”或“}”");
            ++i_;
            skip_blanks();
        }
        ++i_;
        --depth_;
        return true;
    }

    bool array(Json& out) {
        if (!enter()) return false;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        ++i_;
        skip_blanks();
        if (i_ < n_ && s_[i_] == ']') {
            ++i_;
            --depth_;
            return true;
        }
        for (;;) {
            if (!value(items.emplace_back())) return false;
            skip_blanks();
            if (i_ >= n_) return fail_end();
            if (s_[i_] == ']') break;
            if (s_[i_] != ',') return fail(i_, "此处应为“,”或“]”");
            ++i_;
            skip_blanks();
        }
        ++i_;
        --depth_;
        return true;
    }

    bool hex4(std::size_t at, unsigned& unit) const {
        if (n_ - at < 4) return false;
        const int a = kHexDigits.value[s_[at]], b = kHexDigits.value[s_[at + 1]], c = kHexDigits.value[s_[at + 2]],
                  d = kHexDigits.value[s_[at + 3]];
        if ((a | b | c | d) < 0) return false;
        unit = static_cast<unsigned>(a << 12 | b << 8 | c << 4 | d);
        return true;
    }

    // Decodes into a reused buffer and hands over an exact copy: a text of escapes grows three
    // bytes at a time, and growing each text itself would copy it again and again.
    bool text(std::string& result) {
        std::string& out = scratch_;
        out.clear();
        const std::size_t open = i_++;
        std::size_t run = i_;
        for (;;) {
            while (i_ < n_ && kTextBytes.kind[s_[i_]] == 0) ++i_;
            if (i_ >= n_) return fail(open, "这段文字没有结尾的引号");
            const unsigned char c = s_[i_];
            if (c >= 0x80) {
                const utf8::Decoded d = utf8::decode(text_, i_, utf8::Rules::Strict);
                if (!d.valid) return fail(i_, "文字不是有效的 UTF-8 编码");
                i_ += d.length;
                continue;
            }
            out.append(reinterpret_cast<const char*>(s_) + run, i_ - run);
            if (c == '"') {
                ++i_;
                result.assign(out);
                return true;
            }
            if (c != '\\') return fail(i_, "文字中有未转义的控制字符");
            if (!escape(out)) return false;
            run = i_;
        }
    }

    bool escape(std::string& out) {
        const std::size_t at = i_;
        if (n_ - i_ < 2) return fail(at, "无效的转义");
        const unsigned char e = s_[i_ + 1];
        i_ += 2;
        switch (e) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': break;
            default:
                if (e > 0x20 && e < 0x7F) return fail(at, std::string("无效的转义“\\") + static_cast<char>(e) + "”");
                return fail(at, "无效的转义");
        }
        unsigned unit = 0, low = 0;
        if (!hex4(i_, unit)) return fail(at, "“\\u”后应为四位十六进制数字");
        i_ += 4;
        // A high surrogate joins a low one that follows at once; either alone stays a lone surrogate.
        if (unit >= 0xD800 && unit <= 0xDBFF && n_ - i_ >= 6 && s_[i_] == '\\' && s_[i_ + 1] == 'u' &&
            hex4(i_ + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i_ += 6;
        }
        utf8::append(out, unit);  // a lone surrogate as its three bytes
        return true;
    }

    bool number(Json& out) {
        const std::size_t start = i_;
        const bool negative = s_[i_] == '-';
        if (negative) ++i_;
        auto digits = [&] {
            if (i_ >= n_ || !is_digit(s_[i_])) return false;
            while (i_ < n_ && is_digit(s_[i_])) ++i_;
            return true;
        };
        bool whole = true;
        if (i_ < n_ && s_[i_] == '0') {
            ++i_;
        } else if (!digits()) {
            return fail(start, "数字的写法有误");
        }
        if (i_ < n_ && s_[i_] == '.') {
            whole = false;
            ++i_;
            if (!digits()) return fail(start, "数字的写法有误");
        }
        if (i_ < n_ && (s_[i_] == 'e' || s_[i_] == 'E')) {
            whole = false;
            ++i_;
            if (i_ < n_ && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digits()) return fail(start, "数字的写法有误");
        }
        if (i_ < n_ && (is_digit(s_[i_]) || s_[i_] == '.' || s_[i_] == 'e' || s_[i_] == 'E' || s_[i_] == '+' ||
                        s_[i_] == '-')) {
            return fail(start, "数字的写法有误");
        }
        const char* b = reinterpret_cast<const char*>(s_) + start;
        const char* e = reinterpret_cast<const char*>(s_) + i_;
        if (whole && negative) {
            std::int64_t v = 0;
            if (std::from_chars(b, e, v).ec == std::errc() && v != 0) {
                out = v;
                return true;
            }
        } else if (whole) {
            std::uint64_t v = 0;
            if (std::from_chars(b, e, v).ec == std::errc()) {
                out = v;
                return true;
            }
        } else {
            // Out of range means infinite (1e400) or nothing left of a non-zero number (1e-400).
            double v = 0;
            if (std::from_chars(b, e, v).ec == std::errc()) {
                out = v;
                return true;
            }
        }
        out = Json::binary(std::vector<std::uint8_t>(b, e), kNumberLiteral);
        return true;
    }

    std::string_view text_;
    const unsigned char* s_;
    std::size_t n_;
    std::size_t i_ = 0;
    std::size_t depth_ = 0;
    std::string scratch_;
};

}  // namespace

std::optional<std::string_view> number_literal(const Json& value) {
    if (!value.is_binary()) return std::nullopt;
    const Json::binary_t& b = value.get_binary();
    if (!b.has_subtype() || b.subtype() != kNumberLiteral) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

namespace {

// "第 L 行第 C 个字符": the place of byte `at`, as a user finds it in a text editor.
std::string place_of(std::string_view text, std::size_t first, std::size_t at) {
    std::size_t line = 1, column = 1;
    for (std::size_t k = first; k < at && k < text.size(); ++k) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "第 " + std::to_string(line) + " 行第 " + std::to_string(column) + " 个字符";
}

}  // namespace

ParseResult parse_json(std::string_view text) {
    ParseResult r;
    Reader reader(text);
    if (reader.document(r.value)) {
        r.ok = true;
        if (reader.repeated_name) {
            r.repeated_name = std::move(*reader.repeated_name);
            r.repeated_at = place_of(text, reader.first_, reader.repeated_at);
        }
        return r;
    }
    r.value = Json();
    if (reader.empty) {
        r.error = "文件是空的";
    } else if (reader.too_deep) {
        r.error = "数据嵌套层次过深（超过 " + std::to_string(kMaxDepth) + " 层）";
    } else {
        r.error = "不是有效的 JSON 数据（" + place_of(text, reader.first_, reader.error_at) + "：" + reader.reason + "）";
    }
    return r;
}

}  // namespace store
