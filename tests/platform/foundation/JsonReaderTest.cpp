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
