#include <gtest/gtest.h>

#include <set>

#include "services/community/backend/CommunityBackendArgs.h"

namespace {

using Args = CommunityBackendArgs;

// Ids of growing tables lead with their second, so rows made later sort after earlier ones in
// every index keyed on the id, and rows of the same second still differ.
TEST(CommunityBackendArgsTest, OrderedIdsSortByTheirSecondAndNeverRepeat) {
    const int64_t now_ms = 1765500000123;
    std::set<std::string> same_second;
    for (int i = 0; i < 100; ++i) {
        const std::string id = Args::new_ordered_id(now_ms);
        EXPECT_TRUE(Args::is_id(id)) << id;
        EXPECT_EQ(id.substr(0, 8), "693b6460");  // 1765500000 seconds
        same_second.insert(id);
    }
    EXPECT_EQ(same_second.size(), 100u);
    const std::string next_second = Args::new_ordered_id(now_ms + 1000);
    EXPECT_GT(next_second, *same_second.rbegin());
    // A clock before the epoch counts as its start rather than wrapping to the end.
    EXPECT_EQ(Args::new_ordered_id(-5000).substr(0, 8), "00000000");
}

}  // namespace
