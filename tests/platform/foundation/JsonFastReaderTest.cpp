/*
 * Checks that JsonFastReader::read returns a value only for well-formed JSON it can take itself,
 * keeping strings as strings and telling signed, unsigned and float numbers apart. Arrays must
 * hold no spare capacity. Anything past its depth or value bounds, or malformed, yields an empty
 * optional rather than a guess.
 */
#include "platform/foundation/JsonFastReader.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

TEST(JsonFastReaderTest, ReadsWellFormedDocuments) {
    const auto value = JsonFastReader::read(
        R"([{"key":"libai","name":"李白","price":{"gold":"13888"},"n":-2,"r":0.5,"ok":true}])");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ((*value)[0]["name"], "李白");
    EXPECT_TRUE((*value)[0]["price"]["gold"].is_string());
    // A negative integer must come back signed, not unsigned.
    EXPECT_TRUE((*value)[0]["n"].is_number_integer() && !(*value)[0]["n"].is_number_unsigned());
    EXPECT_TRUE((*value)[0]["r"].is_number_float());
}

// Game data keeps thousands of small arrays for the whole run.
TEST(JsonFastReaderTest, ArraysKeepNoSpareRoom) {
    const auto value = JsonFastReader::read(R"({"order":["a","b","c","d","e"],"grow":[1,2,3]})");
    ASSERT_TRUE(value.has_value());
    for (const char* key : {"order", "grow"}) {
        const auto& array = (*value)[key].get_ref<const nlohmann::json::array_t&>();
        // Capacity equal to size means each array was sized once, with no growth slack left
        // behind.
        EXPECT_EQ(array.capacity(), array.size()) << key;
    }
}

// Counts the array itself as one value, so numbers(3) gives "[1,1]": two numbers plus the array
// make three. The count is meant to be at least 2.
std::string numbers(std::size_t count) {
    std::string text = "[1";
    for (std::size_t made = 2; made < count; ++made)
        text += ",1";
    return text + "]";
}

// What it does not take goes to nlohmann's parser, which decides.
TEST(JsonFastReaderTest, LeavesAnythingElseToTheLenientReader) {
    const std::string refused[] = {
        "",
        "\xEF\xBB\xBF[]",
        "[1,]",
        "{\"a\" 1}",
        "[01]",
        "[1.]",
        "[18446744073709551616]",
        "[1e400]",
        "[\"\\ud800\"]",
        "[\"\\udc00\\ud800\"]",
        "[\"\xC3\x28\"]",
        std::string("[\"a\0\"]", 6),
        "[\"tab\there\"]",
        "[\"\\x\"]",
        "[tru]",
        "[] []",
        std::string(JsonFastReader::kMaxDepth + 1, '[') +
            std::string(JsonFastReader::kMaxDepth + 1, ']'),
        numbers(JsonFastReader::kMaxValues + 1),
    };
    for (const auto& text : refused)
        EXPECT_FALSE(JsonFastReader::read(text).has_value()) << text.substr(0, 40);
    // Both bounds are inclusive: exactly kMaxDepth levels and exactly kMaxValues values are still
    // read.
    EXPECT_TRUE(JsonFastReader::read(std::string(JsonFastReader::kMaxDepth, '[') +
                                     std::string(JsonFastReader::kMaxDepth, ']'))
                    .has_value());
    EXPECT_TRUE(JsonFastReader::read(numbers(JsonFastReader::kMaxValues)).has_value());
}

}  // namespace
}  // namespace lx
