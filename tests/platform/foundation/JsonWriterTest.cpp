/*
 * Checks the two JSON writers. JsonWriter emits compact text with object keys sorted at every
 * depth, and it replaces invalid UTF-8 instead of throwing. OrderedJsonWriter keeps insertion
 * order, writes a single line, escapes quotes, backslashes and control characters, and leaves
 * non-ASCII text as raw UTF-8. Its output is parsed back with JsonReader::parse to confirm that
 * each string survives the round trip.
 */
#include "platform/foundation/JsonWriter.h"

#include <gtest/gtest.h>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/OrderedJsonWriter.h"

namespace lx {
namespace {

TEST(JsonWriter, SortsKeysAtEveryLevel) {
    nlohmann::json value = {{"b", 1}, {"a", {{"y", 2}, {"x", 3}}}};
    // nlohmann::json stores object keys sorted, so "a" comes before "b" and "x" before "y", even
    // though they were inserted in the other order.
    EXPECT_EQ(JsonWriter::write(value), R"({"a":{"x":3,"y":2},"b":1})");
}

TEST(JsonWriter, ReplacesInvalidUtf8InsteadOfThrowing) {
    nlohmann::json value = std::string("a\xC3\x28");
    // The broken sequence is written with a replacement in its place while the "(" that followed
    // it is kept, so writing does not throw as nlohmann's default dump would.
    EXPECT_EQ(JsonWriter::write(value), "\"a\xEF\xBF\xBD(\"");
}

TEST(OrderedJsonWriter, KeepsInsertionOrder) {
    nlohmann::ordered_json post;
    post["title_pre"] = "pre";
    post["title"] = "t";
    post["type_key"] = 2;
    post["blocks"] = nlohmann::ordered_json::array();
    EXPECT_EQ(OrderedJsonWriter::write(post),
              R"({"title_pre":"pre","title":"t","type_key":2,"blocks":[]})");
    EXPECT_EQ(OrderedJsonWriter::write(nlohmann::ordered_json::object()), "{}");
}

TEST(OrderedJsonWriter, EscapesAndRoundTripsThroughTheReader) {
    // The fourth text is built with an explicit length of 9, so its embedded NUL is kept rather
    // than ending the literal.
    const std::string texts[] = {
        "say \"hi\"",
        "back\\slash",
        "line\nbreak\ttab\rcr\bbs\fff",
        std::string("nul\0and\x01\x1f", 9),
        "\xE7\x8E\x8B\xE8\x80\x85\xE8\x8D\xA3\xE8\x80\x80 <b>&amp;</b> /slash",
        "emoji \xF0\x9F\x98\x80",
    };
    for (const auto& text : texts) {
        nlohmann::ordered_json value;
        value["text"] = text;
        std::string written = OrderedJsonWriter::write(value);
        // Control characters are escaped, so a raw newline never reaches the output.
        EXPECT_EQ(written.find('\n'), std::string::npos) << "one line";
        auto read = JsonReader::parse(written);
        ASSERT_TRUE(read.has_value()) << written;
        EXPECT_EQ((*read)["text"], text);
    }
    nlohmann::ordered_json chinese;
    chinese["title"] = "\xE7\x8E\x8B\xE8\x80\x85";
    EXPECT_EQ(OrderedJsonWriter::write(chinese), "{\"title\":\"\xE7\x8E\x8B\xE8\x80\x85\"}")
        << "non-ASCII stays UTF-8";
    nlohmann::ordered_json control;
    control["c"] = std::string("\x01\"\\", 3);
    EXPECT_EQ(OrderedJsonWriter::write(control), R"({"c":"\u0001\"\\"})");
}

}  // namespace
}  // namespace lx
