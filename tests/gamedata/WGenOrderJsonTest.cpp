/*
 * Checks that WGenOrderJson writes an object whose top-level keys follow the order they were
 * added, while nested objects come out with sorted keys and the JSON escaping is correct. It also
 * checks that an entry with no value or no key is dropped, that a repeated key stays in its first
 * position, and that the text parses back to equal values through lx::JsonReader.
 */
#include <gtest/gtest.h>

#include "gamedata/WGenOrderJson.h"
#include "platform/foundation/JsonReader.h"

using nlohmann::json;

namespace {

TEST(WGenOrderJson, TopLevelKeysKeepTheirOrderNestedKeysAreSorted) {
    WGenOrderJson writer;
    writer.add_object_key(json("出装"), "title_pre");
    writer.add_object_key(json("后羿 <强势> \"版本\"\n第二行"), "title");
    writer.add_object_key(json("item"), "type_key");
    // The inner object is built with z before a, but the expected text lists a first. So only the
    // top level keeps insertion order.
    writer.add_object_key(json::array({{{"z", 1}, {"a", "甲"}}}), "blocks");
    EXPECT_EQ(writer.gen_order_json(),
              "{\"title_pre\":\"出装\",\"title\":\"后羿 <强势> \\\"版本\\\"\\n第二行\","
              "\"type_key\":\"item\",\"blocks\":[{\"a\":\"甲\",\"z\":1}]}");
}

TEST(WGenOrderJson, ReadsBackToTheSameValues) {
    WGenOrderJson writer;
    json blocks = json::array({{{"key", "k1"}, {"text", "\\ / \t 英雄"}}});
    // U+2028 is a line separator. Comparing after parsing accepts whichever form the writer emits
    // for it, as long as it reads back the same.
    writer.add_object_key(json("标题\u2028"), "title");
    writer.add_object_key(blocks, "blocks");
    auto parsed = lx::JsonReader::parse(writer.gen_order_json());
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["title"], "标题\u2028");
    EXPECT_EQ((*parsed)["blocks"], blocks);
}

TEST(WGenOrderJson, MissingValueOrKeyIsLeftOut) {
    WGenOrderJson writer;
    writer.add_object_key(json("a"), "first");
    writer.add_object_key(std::nullopt, "skipped");
    writer.add_object_key(json("b"), std::nullopt);
    writer.add_object_key(json(3), "last");
    EXPECT_EQ(writer.gen_order_json(), "{\"first\":\"a\",\"last\":3}");
}

TEST(WGenOrderJson, RepeatedKeyKeepsItsFirstPlace) {
    WGenOrderJson writer;
    writer.add_object_key(json(1), "b");
    writer.add_object_key(json(2), "a");
    // Re-adding b replaces its value with 3 but does not move it after a.
    writer.add_object_key(json(3), "b");
    EXPECT_EQ(writer.gen_order_json(), "{\"b\":3,\"a\":2}");
}

TEST(WGenOrderJson, EmptyWriterGivesAnEmptyObject) {
    EXPECT_EQ(WGenOrderJson().gen_order_json(), "{}");
}

}  // namespace
