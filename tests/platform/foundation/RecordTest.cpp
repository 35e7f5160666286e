/*
 * Checks Record's typed lookups in a JSON object. Each accessor returns a value only when the key
 * is present and holds a matching JSON type. Arrays and objects come back as pointers. A record
 * that is not an object yields nothing for any key.
 */
#include "platform/foundation/Record.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

// Holds one value of each JSON type, plus an unsigned integer beyond the signed 64-bit range and a
// string of digits.
const nlohmann::json record = {
    {"name", "Li Bai"},   {"price", 13888},       {"big", 18446744073709551615ull},
    {"ratio", 0.75},      {"negative", -2.9},     {"free", true},
    {"tags", {"a", "b"}}, {"detail", {{"k", 1}}}, {"nothing", nullptr},
    {"digits", "123"},
};

TEST(Record, ReadsValuesOfTheRightType) {
    EXPECT_EQ(Record::string(record, "name"), "Li Bai");
    EXPECT_EQ(Record::integer(record, "price"), 13888);
    // integer accepts a floating value by truncating toward zero: 0.75 gives 0 and -2.9 gives -2.
    EXPECT_EQ(Record::integer(record, "ratio"), 0);
    EXPECT_EQ(Record::integer(record, "negative"), -2);
    // number also accepts an integer, widening 13888 to 13888.0.
    EXPECT_EQ(Record::number(record, "price"), 13888.0);
    EXPECT_EQ(Record::number(record, "ratio"), 0.75);
    EXPECT_EQ(Record::boolean(record, "free"), true);
    ASSERT_NE(Record::array(record, "tags"), nullptr);
    EXPECT_EQ(Record::array(record, "tags")->size(), 2u);
    ASSERT_NE(Record::object(record, "detail"), nullptr);
    EXPECT_EQ(Record::integer(*Record::object(record, "detail"), "k"), 1);
}

TEST(Record, WrongTypeCountsAsAbsent) {
    EXPECT_FALSE(Record::string(record, "price"));
    EXPECT_FALSE(Record::string(record, "nothing"));
    // No conversion happens across types: neither a digit string nor a boolean is read as an
    // integer.
    EXPECT_FALSE(Record::integer(record, "digits"));
    EXPECT_FALSE(Record::integer(record, "free"));
    EXPECT_FALSE(Record::integer(record, "big"));  // does not fit a signed 64-bit integer
    EXPECT_FALSE(Record::number(record, "name"));
    EXPECT_FALSE(Record::boolean(record, "price"));
    EXPECT_EQ(Record::array(record, "detail"), nullptr);
    EXPECT_EQ(Record::object(record, "tags"), nullptr);
    EXPECT_FALSE(Record::string(record, "missing"));
    // A null value still counts as present, so value returns a non-null pointer even though string
    // rejects it.
    EXPECT_NE(Record::value(record, "nothing"), nullptr);
}

TEST(Record, ANonObjectRecordHasNoValues) {
    // Null, a string and a two-element array (the brace list of two strings builds an array) all
    // count as non-objects.
    for (const nlohmann::json& not_object :
         {nlohmann::json(nullptr), nlohmann::json("name"), nlohmann::json{"name", "x"}}) {
        EXPECT_FALSE(Record::string(not_object, "name"));
        EXPECT_EQ(Record::value(not_object, "name"), nullptr);
    }
}

}  // namespace
}  // namespace lx
