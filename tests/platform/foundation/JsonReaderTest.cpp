#include "platform/foundation/JsonReader.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

TEST(JsonReaderTest, AcceptsWhatALenientReaderAccepts) {
    struct Case {
        std::string text;
        nlohmann::json expected;
    };
    const Case cases[] = {
        {"{\"a\":1}", {{"a", 1}}},
        {"[1,2]", {1, 2}},
        {"\"bare string\"", "bare string"},
        {"42", 42},
        {"true", true},
        {"null", nullptr},
        {" \n\t{\"a\":[]}\r\n ", {{"a", nlohmann::json::array()}}},
        {"\xEF\xBB\xBF[\"bom\"]", {"bom"}},
        {"{\"name\":\"\xE7\x8E\x8B\xE8\x80\x85\"}", {{"name", "\xE7\x8E\x8B\xE8\x80\x85"}}},
        {"\"\\u738b\"", "\xE7\x8E\x8B"},
    };
    for (const auto& c : cases) {
        auto value = JsonReader::parse(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.expected) << c.text;
    }
}

// Well-formed documents take a fast path; what it makes must be exactly what nlohmann's parser
// makes, number types included (CBOR tells unsigned, signed and float apart).
TEST(JsonReaderTest, ReadsWhatNlohmannReads) {
    const std::string cases[] = {
        R"({"a":1,"a":2})",
        R"([0,-0,1,-1,18446744073709551615,-9223372036854775808,9223372036854775808])",
        R"([1.0,1e2,-2.5e-3,0.1,1.7976931348623157e308,5e-324,1E+2,-0.0,1e-400])",
        R"({"s":"\u738b\"\\\/\b\f\n\r\t\ud83d\ude00\u0000","e":{},"l":[],"n":null,"t":true})",
        R"([18446744073709551616,-9223372036854775809,1e400])",
        " {\"b\":{\"c\":[{\"d\":[]}]},\"a\":0 , \"王者\" : \"荣耀\"}\n",
    };
    for (const auto& text : cases) {
        const auto value = JsonReader::parse(text);
        const auto expected = nlohmann::json::parse(text, nullptr, false);
        if (expected.is_discarded()) {
            EXPECT_FALSE(value.has_value()) << text;
            continue;
        }
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_EQ(nlohmann::json::to_cbor(*value), nlohmann::json::to_cbor(expected)) << text;
    }
}

TEST(JsonReaderTest, AnswersNothingForText) {
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "{\"a\":1,}",
        "[1 2]",
        "{'a':1}",
        "{\"a\":1} trailing",
        "NaN",
        "// comment\n{}",
        "\"bad utf-8 \xC3\x28\"",
        "<html>not json</html>",
        std::string("{\"a\":\0}", 7),
    };
    for (const auto& text : cases)
        EXPECT_FALSE(JsonReader::parse(text).has_value()) << text;
}

std::string nested(const std::string& open, const std::string& close, int depth) {
    std::string text;
    for (int level = 0; level < depth; ++level)
        text += open;
    text += "1";
    for (int level = 0; level < depth; ++level)
        text += close;
    return text;
}

// A reply nested past the bound is refused whole, on the fast path and off it (a byte order
// mark sends text to nlohmann's parser), so nothing later copies or compares it, which recurses.
TEST(JsonReaderTest, RefusesNestingDeeperThanItsBound) {
    const int bound = JsonReader::kMaxDepth;
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {nested("[", "]", bound), true},
        {nested("{\"k\":", "}", bound), true},
        {"\xEF\xBB\xBF" + nested("[", "]", bound), true},
        {nested("[", "]", bound + 1), false},
        {nested("{\"k\":", "}", bound + 1), false},
        {"\xEF\xBB\xBF" + nested("[", "]", bound + 1), false},
        {"\xEF\xBB\xBF" + nested("[", "]", 300000), false},
        {nested("[", "]", 1000000), false},
        {"\xEF\xBB\xBF" + nested("{\"k\":", "}", 300000), false},
        // Brackets inside strings are text, not nesting, also after an escaped quote.
        {"[\"" + std::string(100000, '[') + "\\\"\"]", true},
        {"\xEF\xBB\xBF[\"\\\"" + std::string(bound + 1, '[') + "\"]", true},
        // nlohmann's parser takes the text to end at a NUL byte; what follows it is not read.
        {"\xEF\xBB\xBF[1]" + std::string(1, '\0') + std::string(bound + 1, '['), true},
    };
    for (const auto& c : cases) {
        const auto value = JsonReader::parse(c.text);
        EXPECT_EQ(value.has_value(), c.accepted) << c.text.substr(0, 40);
        if (value) {
            const nlohmann::json copy = *value;
            EXPECT_EQ(copy, *value);
        }
    }
}

// An array of exactly `count` values: itself, as many copies of `element` (`per_element`
// values each) as fit, and numbers for the rest.
std::string array_of(int count, const std::string& element, int per_element) {
    const int elements = (count - 1) / per_element;
    const int numbers = (count - 1) % per_element;
    std::string text = "[";
    for (int i = 0; i < elements + numbers; ++i)
        text += (i > 0 ? "," : "") + (i < elements ? element : std::string("1"));
    return text + "]";
}

// Every value read costs memory (a number 16 bytes, an empty object in an object about 160), so
// a document holding more values than the bound is refused whole, on the fast path and off it,
// before it is built past the bound.
TEST(JsonReaderTest, RefusesMoreValuesThanItsBound) {
    const int bound = static_cast<int>(JsonReader::kMaxValues);
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {array_of(bound, "1", 1), true},
        {array_of(bound + 1, "1", 1), false},
        {bom + array_of(bound, "1", 1), true},
        {bom + array_of(bound + 1, "1", 1), false},
        // An empty array or object is one value, a full one its elements' too.
        {bom + array_of(bound, "[ ]", 1), true},
        {bom + array_of(bound + 1, "{}", 1), false},
        {bom + array_of(bound, "[1,{\"k\":2}]", 4), true},
        {bom + array_of(bound + 1, "[1,{\"k\":2}]", 4), false},
        // Commas inside strings are text.
        {bom + "[\"" + std::string(bound + 1, ',') + "\"]", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonReader::parse(c.text).has_value(), c.accepted) << c.text.substr(0, 40);
}

}  // namespace
}  // namespace lx
