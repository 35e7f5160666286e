#include "platform/foundation/JsonReader.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

TEST(JsonReader, AcceptsWhatALenientReaderAccepts) {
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
TEST(JsonReader, ReadsWhatNlohmannReads) {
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

TEST(JsonReader, AnswersNothingForText) {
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

TEST(JsonReader, SurvivesDeepNesting) {
    std::string deep(100000, '[');
    EXPECT_FALSE(JsonReader::parse(deep).has_value());
    deep += std::string(100000, ']');
    EXPECT_TRUE(JsonReader::parse(deep).has_value());
}

}  // namespace
}  // namespace lx
