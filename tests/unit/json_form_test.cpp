#include "store/json_form.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using store::Json;
using store::parse_json;
using store::to_json_text;

namespace {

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
    store["种植参数"]["规模"] = 20;
    std::string text = to_json_text(store);
    EXPECT_EQ(text, R"({"\u79cd\u690d\u53c2\u6570": {"\u89c4\u6a21": 20}})");
    EXPECT_EQ(text.size(), 50u);
}

TEST(JsonForm, CharacterAboveBmpIsWrittenAsSurrogatePairAndReadsBack) {
    Json store = Json::object();
    store["t"] = "\xF0\xA0\x80\x80 \xF0\x9F\x8C\xB1";  // U+20000 and U+1F331
    std::string text = to_json_text(store);
    EXPECT_EQ(text, R"({"t": "\ud840\udc00 \ud83c\udf31"})");
    EXPECT_EQ(parse_ok(text), store);
}

TEST(JsonForm, EscapesEverythingOutsidePrintableAscii) {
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
    EXPECT_EQ(to_json_text(Json(std::string("a\xFF" "b\xE4\xB8"))), R"("a\ufffdb\ufffd\ufffd")");
}

TEST(JsonForm, NumbersInShortestRoundTripForm) {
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
        EXPECT_EQ(std::strtod(c.text, nullptr), c.value);
    }
    EXPECT_EQ(to_json_text(parse_ok("[20, -7, 18446744073709551615, 2.50]")), "[20, -7, 18446744073709551615, 2.5]");
}

TEST(JsonForm, KeyOrderIsKeptAndReaddedKeyGoesLast) {
    Json store = parse_ok(R"({"c": 1, "a": 2, "b": 3})");
    EXPECT_EQ(to_json_text(store), R"({"c": 1, "a": 2, "b": 3})");
    store.erase("c");
    store["d"] = 4;
    store["c"] = 5;
    EXPECT_EQ(to_json_text(store), R"({"a": 2, "b": 3, "d": 4, "c": 5})");
}

TEST(JsonForm, ReaderAcceptsByteOrderMarkAndReportsWhereTextIsBroken) {
    EXPECT_EQ(parse_ok("\xEF\xBB\xBF{\"a\": 1}"), Json({{"a", 1}}));

    store::ParseResult broken = parse_json("{\n  \"名称\": 1,\n  oops\n}");
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error.find("第 3 行"), std::string::npos) << broken.error;

    for (std::string_view empty : {"", "  \n"}) {
        store::ParseResult r = parse_json(empty);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "文件是空的");
    }
}

TEST(JsonForm, AbsurdNestingIsRefusedInsteadOfOverflowingTheStack) {
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    store::ParseResult r = parse_json(deep);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("嵌套"), std::string::npos);
    // Brackets inside texts do not count.
    EXPECT_TRUE(parse_json("[\"" + std::string(1000, '[') + "\"]").ok);
}
