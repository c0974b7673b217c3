/*
 * Checks the JSON reader and writer against exact texts. Most tests send a text through
 * parse_json, look at the Json value it gives, and compare what to_json_text makes of that value
 * byte for byte. The other tests build values directly, to reach states that no accepted text
 * produces, or give the reader broken text and check the Chinese message with its line and
 * character. What plain JSON values cannot hold, such as lone surrogates, oversized numbers and
 * repeated names, is checked through the held bytes, number_literal and the repeated_ fields of
 * ParseResult. The tests share no state beyond the parse_ok helper, so their order does not
 * matter.
 */
#include "store/json_form.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using store::Json;
using store::parse_json;
using store::to_json_text;

namespace {

// The check does not stop the test: after a failed parse the reader's message is logged and
// r.value is still returned, so the caller's own comparison runs too. Use parse_json directly
// where a failure is expected or must end the test.
Json parse_ok(std::string_view text) {
    store::ParseResult r = parse_json(text);
    EXPECT_TRUE(r.ok) << r.error;
    return r.value;
}

}  // namespace

TEST(JsonForm, FileInWrittenFormSavesBackByteForByte) {
    const std::string file =
        R"({"\u82b1\u751f": {"\u683d\u57f9\u6280\u672f": {"\u9009\u5730\u6574\u5730": "\u6df1\u8015 25\uff5e30 \u5398\u7c73\n\u8010 \"\u65f1\" a\\b/c\t"}, )"
        R"("\u751f\u80b2\u671f": {}}, "\u79cd\u690d\u53c2\u6570": {"\u8f6e\u79cd\u4f5c\u7269": "\u7389\u7c73", )"
        R"("\u89c4\u6a21": 20, "\u76ee\u6807\u4ea7\u91cf": 350, "ratio": 0.5, "big": 1e+16, "neg": -3, )"
        R"("flags": [true, false, null], "empty": [], "emoji": "\ud83c\udf31"}, "other": {"kept": "as is"}})";
    EXPECT_EQ(to_json_text(parse_ok(file)), file);
}

TEST(JsonForm, PlainIndentedFileSavesAsOneEscapedLine) {
    const std::string file = "{\n  \"种植参数\": {\n    \"轮种作物\": \"玉米\",\n    \"规模\": 20\n  }\n}\n";
    EXPECT_EQ(to_json_text(parse_ok(file)),
              R"({"\u79cd\u690d\u53c2\u6570": {"\u8f6e\u79cd\u4f5c\u7269": "\u7389\u7c73", "\u89c4\u6a21": 20}})");
}

TEST(JsonForm, PlantingRecordWithAreaIsFiftyCharacters) {
    Json store = Json::object();
    // Indexing a missing name creates it, and the null found there turns into an object at the
    // second index, so one line builds both levels.
    store["种植参数"]["规模"] = 20;
    std::string text = to_json_text(store);
    EXPECT_EQ(text, R"({"\u79cd\u690d\u53c2\u6570": {"\u89c4\u6a21": 20}})");
    // Each Chinese character takes six characters once escaped: 24 for the outer name, 12 for the
    // inner one, and 14 for quotes, braces, separators and the number make 50.
    EXPECT_EQ(text.size(), 50u);
}

TEST(JsonForm, CharacterAboveBmpIsWrittenAsSurrogatePairAndReadsBack) {
    Json store = Json::object();
    // A pair is computed from the code point minus 0x10000. U+1F331 leaves 0xF331: the upper ten
    // bits, 0x3C, give d83c and the lower ten, 0x331, give df31.
    store["t"] = "\xF0\xA0\x80\x80 \xF0\x9F\x8C\xB1";  // U+20000 and U+1F331
    std::string text = to_json_text(store);
    EXPECT_EQ(text, R"({"t": "\ud840\udc00 \ud83c\udf31"})");
    EXPECT_EQ(parse_ok(text), store);
}

TEST(JsonForm, EscapesEverythingOutsidePrintableAscii) {
    // The input is a std::string because one case holds a NUL, at which a plain C string would
    // end. The cases sit on both sides of the printable range: 0x1f and 0x7f are escaped, while
    // the space and ~ stay as they are.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"\"", R"("\"")"},           {"\\", R"("\\")"},          {"/", R"("/")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"}, {std::string(1, '\0'), R"("\u0000")"}, {"\x1f", R"("\u001f")"},
        {"\x7f", R"("\u007f")"},     {"~ ", R"("~ ")"},          {"é", R"("\u00e9")"},
        {"\u3000", R"("\u3000")"},    {"岀", R"("\u5c80")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(to_json_text(Json(c.in)), c.out);
        EXPECT_EQ(parse_ok(c.out), Json(c.in));
    }
}

TEST(JsonForm, MalformedUtf8IsWrittenAsReplacementCharacter) {
    // One replacement is written per damaged byte, not per broken sequence: the cut-off E4 B8
    // gives two. The literal is split before b because b is a hex digit and would otherwise be
    // read as part of the \xFF escape.
    EXPECT_EQ(to_json_text(Json(std::string("a\xFF" "b\xE4\xB8"))), R"("a\ufffdb\ufffd\ufffd")");
    // Only the three bytes of a lone surrogate, as the reader holds one, are written as that surrogate.
    EXPECT_EQ(to_json_text(Json(std::string("\xED\xA0\x80|\xED\xBF\xBF|\xED\xA0|\xED\x9F\xBF|\xE0\x80\x80"))),
              R"("\ud800|\udfff|\ufffd\ufffd|\ud7ff|\ufffd\ufffd\ufffd")");
}

// Valid JSON that Python's json reads and writes back unchanged; so must we, byte for byte.
TEST(JsonForm, EveryValidValueSavesBackWithTheSameText) {
    const char* cases[] = {
        // Lone surrogates, in texts and in names, alone, at the ends, next to a pair or another lone half.
        R"(["\ud800"])",
        R"(["\udfff"])",
        R"(["a\udc00b"])",
        R"(["\ud83c"])",
        R"(["\udbffA\udc00"])",
        R"(["\udc00\ud800"])",
        R"(["\ud800\ud83c\udf31\udfff"])",
        R"({"\ud800": "\udc00", "k\udbff": 1})",
        // Whole numbers of any length keep their digits; the 64-bit ones are plain numbers.
        R"([99999999999999999999])",
        R"([-99999999999999999999])",
        R"([18446744073709551616, -9223372036854775809])",
        R"([18446744073709551615, -9223372036854775808])",
        R"([123456789012345678901234567890123456789012345678901234567890])",
        R"([-0, 0])",
        // Numbers no double holds: infinite, or nothing left of them.
        R"([1e400, -1E+400, 1.5e999])",
        R"([1e-400, -2e-324, 0.0, 5e-324])",
        R"({"big": {"n": 1e400, "m": [100000000000000000000000]}})",
    };
    for (std::string_view text : cases) {
        SCOPED_TRACE(text);
        store::ParseResult first = parse_json(text);
        ASSERT_TRUE(first.ok) << first.error;
        EXPECT_EQ(to_json_text(first.value), text);
        // Equal text is not enough: the second reading must also compare equal as a value, which
        // covers the special ways lone surrogates and oversized numbers are held.
        store::ParseResult again = parse_json(to_json_text(first.value));
        ASSERT_TRUE(again.ok) << again.error;
        EXPECT_EQ(again.value, first.value);
    }
}

TEST(JsonForm, WrittenSizeIsTheLengthOfTheWrittenText) {
    // Every kind of value and every way a character is written: as itself, a two-character escape,
    // a \u escape, a surrogate pair, U+FFFD for a damaged byte, a lone surrogate.
    Json value = parse_ok(R"({"a": [true, false, null, 0, -7, 18446744073709551615, 0.5, 1e+16, 1e-05, -0, 1e400,
                             99999999999999999999], "\u82b1\u751f": {"": "", "k": {}, "l": []},
                             "t": "\" \\ / \n\r\t\b\f \u0000\u001f\u007f ~ \u00e9\u3000\ud83c\udf31\ud800 \udc00"})");
    // These three are added after parsing because no JSON text yields them: the reader refuses
    // malformed UTF-8, and JSON has no spelling for NaN or infinity. The size must still agree
    // with whatever the writer puts out for them.
    value["damaged"] = std::string("a\xFF" "b\xE4\xB8|\xE0\x80\x80|\xED\xA0");
    value["nan"] = std::nan("");
    value["inf"] = -std::numeric_limits<double>::infinity();
    // Parts are measured on their own as well as the whole, so a miscount shows up in the trace of
    // the smallest value that has it.
    for (const Json& v : {value, value["a"], value["t"], value["damaged"], Json::object(), Json::array(), Json()}) {
        SCOPED_TRACE(to_json_text(v));
        EXPECT_EQ(store::written_size(v), to_json_text(v).size());
    }
}

TEST(JsonForm, LoneSurrogateIsHeldAsItsThreeBytesAndPairsStillJoin) {
    // A half that finds no partner is encoded like any other 16-bit code: D800 becomes ED A0 80.
    // In the last case the doubled backslash is an escaped backslash, so the udc00 after it is
    // plain text and must not join the half before it.
    struct Case {
        const char* json;
        std::string held;
    } cases[] = {
        {R"("\ud800")", "\xED\xA0\x80"},
        {R"("\uDBFF\u0041")", "\xED\xAF\xBF" "A"},
        {R"("\uDC00")", "\xED\xB0\x80"},
        {R"("\uD83C\uDF31")", "\xF0\x9F\x8C\xB1"},
        {R"("\ud840\udc00\ud800")", "\xF0\xA0\x80\x80\xED\xA0\x80"},
        {R"("\ud800\\udc00")", "\xED\xA0\x80\\udc00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(parse_ok(c.json), Json(c.held));
        // The same literal is used as a name, since names must be held just as texts are.
        EXPECT_EQ(parse_ok(std::string("{") + c.json + ": 0}").begin().key(), c.held);
    }
}

TEST(JsonForm, NumbersBeyondWhatNumbersHoldAreKeptAsWritten) {
    // The limits are the largest unsigned and the smallest signed 64-bit integers; one step past
    // the latter keeps its literal. An integer cannot hold the sign of -0, but a double can hold
    // that of -0.0. 1e-400 would collapse to zero and is kept, while 0e-400 really is zero and
    // loses nothing.
    struct Case {
        const char* json;
        const char* literal;  // nullptr: an ordinary number
    } cases[] = {
        {"99999999999999999999", "99999999999999999999"},
        {"-9223372036854775809", "-9223372036854775809"},
        {"1e400", "1e400"},
        {"1e-400", "1e-400"},
        {"-0", "-0"},
        {"18446744073709551615", nullptr},
        {"-9223372036854775808", nullptr},
        {"1e308", nullptr},
        {"5e-324", nullptr},
        {"0e-400", nullptr},
        {"-0.0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Json value = parse_ok(c.json);
        auto literal = store::number_literal(value);
        if (c.literal) {
            // Must stop the test here, because the next line dereferences the optional.
            ASSERT_TRUE(literal.has_value());
            EXPECT_EQ(*literal, c.literal);
        } else {
            EXPECT_FALSE(literal.has_value());
            EXPECT_TRUE(value.is_number());
        }
    }
    EXPECT_TRUE(parse_ok("20").is_number_unsigned());
    EXPECT_TRUE(parse_ok("-20").is_number_integer());
    EXPECT_EQ(parse_ok("2.50").get<double>(), 2.5);
    // A plain binary value whose byte happens to be a digit is not a kept number.
    EXPECT_FALSE(store::number_literal(Json::binary({'1'})).has_value());
}

TEST(JsonForm, NumbersInShortestRoundTripForm) {
    // The cases straddle both switches of notation: 1e15 is written out and 1e16 gets an exponent,
    // 0.0001 is written out and 0.00001 is not. Whole values keep a .0 so that they read back as
    // doubles, and exponents have at least two digits.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},       {45.5, "45.5"},         {0.1, "0.1"},      {-0.0, "-0.0"},
        {1e16, "1e+16"},    {1e15, "1000000000000000.0"}, {0.0001, "0.0001"}, {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"}, {123456.789, "123456.789"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(store::format_double(c.value), c.text);
        // Negative zero equals zero in this comparison, so its sign is covered by the text check
        // above.
        EXPECT_EQ(std::strtod(c.text, nullptr), c.value);
    }
    EXPECT_EQ(to_json_text(parse_ok("[20, -7, 18446744073709551615, 2.50]")), "[20, -7, 18446744073709551615, 2.5]");
}

TEST(JsonForm, KeyOrderIsKeptAndReaddedKeyGoesLast) {
    Json store = parse_ok(R"({"c": 1, "a": 2, "b": 3})");
    EXPECT_EQ(to_json_text(store), R"({"c": 1, "a": 2, "b": 3})");
    // Erasing gives up the place of the name, so adding c again appends it after d instead of
    // restoring it to the front.
    store.erase("c");
    store["d"] = 4;
    store["c"] = 5;
    EXPECT_EQ(to_json_text(store), R"({"a": 2, "b": 3, "d": 4, "c": 5})");
}

TEST(JsonForm, NameGivenTwiceKeepsItsFirstPlaceAndItsLastValue) {
    for (int count : {3, 16, 40}) {  // small objects and ones with many names are looked up differently
        SCOPED_TRACE(count);
        std::string text = "{";
        std::vector<std::string> names;
        for (int k = 0; k < count; ++k) {
            names.push_back("名" + std::to_string(k));
            text += "\"" + names.back() + "\": " + std::to_string(k) + ", ";
        }
        // Repeats the second, the last and the first name, in that order. The loop left a trailing
        // comma and space, so the text carries on directly with a quote. With three names these
        // are still three different ones.
        text += "\"名1\": \"again\", \"" + names.back() + "\": [1], \"名0\": {}}";
        Json value = parse_ok(text);
        std::vector<std::string> keys;
        for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, names);
        EXPECT_EQ(value["名0"], Json::object());
        EXPECT_EQ(value["名1"], "again");
        EXPECT_EQ(value[names.back()], Json::array({1}));
        EXPECT_EQ(value, Json::parse(text));  // as nlohmann's own parser reads it
        // The first name given again is reported, with where: the values dropped exist only in the text.
        store::ParseResult r = parse_json(text);
        // First means first in the text to be repeated: 名1 comes before the repeat of 名0, although
        // 名0 was introduced earlier.
        EXPECT_EQ(r.repeated_name, "名1");
        // Only the start is compared, because the character position grows with the number of
        // names.
        EXPECT_EQ(r.repeated_at.rfind("第 1 行第 ", 0), 0u) << r.repeated_at;
    }
}

TEST(JsonForm, ANameGivenTwiceAtAnyDepthIsReported) {
    // The place is the opening quote of the second occurrence: in the first case it is the twelfth
    // character, with each Chinese character counted as one. The last case uses the same names in
    // different objects, which is no repeat.
    struct Case {
        const char* text;
        const char* name;  // nullptr: every name is given once
        const char* at;
    } cases[] = {
        {R"({"花生": {}, "花生": {"x": {"a": "1"}}})", "花生", "第 1 行第 12 个字符"},
        {"{\"a\": [1, {\"k\": 1,\n \"k\": 2}]}", "k", "第 2 行第 2 个字符"},
        {R"({"": 1, "": 2})", "", "第 1 行第 9 个字符"},
        {R"({"a": {"b": 1}, "b": {"a": 1}, "x": [{"y": 1}, {"y": 2}]})", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        store::ParseResult r = parse_json(c.text);
        ASSERT_TRUE(r.ok) << r.error;
        // The place, not the name, tells whether there was a repeat: an empty name can itself be
        // repeated, and then repeated_name is empty in both situations.
        EXPECT_EQ(r.repeated_at, c.at);
        EXPECT_EQ(r.repeated_name, c.name ? c.name : "");
    }
}

TEST(JsonForm, ReaderAcceptsByteOrderMarkAndReportsWhereTextIsBroken) {
    EXPECT_EQ(parse_ok("\xEF\xBB\xBF{\"a\": 1}"), Json({{"a", 1}}));

    store::ParseResult broken = parse_json("{\n  \"名称\": 1,\n  oops\n}");
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error.find("第 3 行"), std::string::npos) << broken.error;

    // Every kind of fault is told in Chinese with its line and character (counted as characters,
    // after a byte-order mark).
    struct Case {
        // A std::string, so that the case with a NUL after the closing bracket keeps its fourth
        // byte.
        std::string text;
        const char* place;
        const char* why;
    } cases[] = {
        {"{\"a\": 1,}", "第 1 行第 9 个字符", "名称"},
        {"[1 2]", "第 1 行第 4 个字符", "“,”或“]”"},
        {"{\"a\" 1}", "第 1 行第 6 个字符", "“:”"},
        {"[\n\"花生\n\"]", "第 2 行第 4 个字符", "控制字符"},
        {"[\"abc", "第 1 行第 2 个字符", "引号"},
        {"[\"a\\x\"]", "第 1 行第 4 个字符", "转义“\\x”"},
        {"[\"\\ud80\"]", "第 1 行第 3 个字符", "十六进制"},
        {"[\"\\ud800\\u12\"]", "第 1 行第 9 个字符", "十六进制"},
        {"[01]", "第 1 行第 2 个字符", "数字"},
        {"[1.]", "第 1 行第 2 个字符", "数字"},
        {"[-]", "第 1 行第 2 个字符", "数字"},
        {"[1e+]", "第 1 行第 2 个字符", "数字"},
        {"[tru]", "第 1 行第 2 个字符", "true"},
        {"[NaN]", "第 1 行第 2 个字符", "值"},
        {"{} {}", "第 1 行第 4 个字符", "多余"},
        {std::string("[1]\0", 4), "第 1 行第 4 个字符", "多余"},
        {"\xEF\xBB\xBF[\"花\xFF\"]", "第 1 行第 4 个字符", "UTF-8"},
        {"[\"\xED\xA0\x80\"]", "第 1 行第 3 个字符", "UTF-8"},
        {"{\"a\": [1,\n", "第 2 行第 1 个字符", "意外结束"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        store::ParseResult r = parse_json(c.text);
        EXPECT_FALSE(r.ok);
        // Finding the prefix at position 0 means that the message starts with it.
        EXPECT_EQ(r.error.rfind("不是有效的 JSON 数据（", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.place), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        // The library's own exception texts contain "json." and must not reach the user.
        EXPECT_EQ(r.error.find("json."), std::string::npos) << r.error;
    }

    for (std::string_view empty : {"", "  \n"}) {
        store::ParseResult r = parse_json(empty);
        EXPECT_FALSE(r.ok);
        // Empty and blank input gets this exact message, without the usual prefix or a place.
        EXPECT_EQ(r.error, "文件是空的");
    }
}

TEST(JsonForm, AbsurdNestingIsRefusedInsteadOfOverflowingTheStack) {
    // The brackets balance, so depth is the only thing wrong with this text.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    store::ParseResult r = parse_json(deep);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("嵌套"), std::string::npos);
    // Brackets inside texts do not count.
    EXPECT_TRUE(parse_json("[\"" + std::string(1000, '[') + "\"]").ok);
}
