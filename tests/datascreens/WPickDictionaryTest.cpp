/*
 * Tests WPickDictionary, a picker over a shared array of slots with a current index and a count.
 * It checks the title, filling the current slot, finding the first empty slot, whether all slots
 * are filled, and that an index outside the slots writes nothing.
 */
#include "datascreens/WPickDictionary.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(WPickDictionaryTest, FillsTheSharedSlotsAndFindsTheNextEmptyOne) {
    auto slots = WPickDictionary::empty_slots(3);
    WPickDictionary pick(slots, 1, 3);
    // Index 1 of 3 gives the suffix "2/3".
    EXPECT_EQ(pick.title("选择英雄"), "选择英雄2/3");
    EXPECT_EQ(pick.first_empty_slot(), 0);

    ASSERT_TRUE(pick.fill_current(json{{"key", "a"}}));
    EXPECT_EQ((*slots)[1]["key"], "a");
    (*slots)[0] = json{{"key", "b"}};
    EXPECT_EQ(pick.first_empty_slot(), 2);
    EXPECT_FALSE(WPickDictionary::all_filled(*slots));
    (*slots)[2] = json{{"key", "c"}};
    EXPECT_FALSE(pick.first_empty_slot());
    EXPECT_TRUE(WPickDictionary::all_filled(*slots));
    // An empty array counts as all filled.
    EXPECT_TRUE(WPickDictionary::all_filled({}));
}

TEST(WPickDictionaryTest, AnIndexOutsideTheSlotsWritesNothing) {
    // A count larger than the array, or an index past it, must not write past the end.
    auto slots = WPickDictionary::empty_slots(2);
    for (int index : {-1, 2, 5}) {
        WPickDictionary pick(slots, index, 6);
        EXPECT_FALSE(pick.fill_current(json{{"key", "x"}})) << index;
    }
    // Every slot is still the empty string that empty_slots starts with.
    EXPECT_EQ(*slots, WPickDictionary::Slots(2, json("")));
    // Index 3 of count 3 is past the end, while index 2 is not.
    EXPECT_TRUE(WPickDictionary(slots, 3, 3).is_past_end());
    EXPECT_FALSE(WPickDictionary(slots, 2, 3).is_past_end());
    // With no slots, pick_array gives an empty array.
    EXPECT_EQ(WPickDictionary(nullptr, 0, 0).pick_array()->size(), 0u);
}
