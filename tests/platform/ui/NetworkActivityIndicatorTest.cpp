/*
 * Checks that the indicator counts activities. Each begin() returns an Activity handle, and the
 * indicator stays visible while any handle is held. end() releases a handle once, destroying a
 * handle ends it, and moving a handle passes the hold along without counting it twice.
 */
#include "platform/ui/NetworkActivityIndicator.h"

#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace lx::test {
namespace {

TEST(NetworkActivityIndicatorTest, OverlappingActivitiesKeepItOnUntilTheLastEnds) {
    ASSERT_FALSE(NetworkActivityIndicator::is_visible());
    {
        auto first = NetworkActivityIndicator::begin();
        std::optional<NetworkActivityIndicator::Activity> second =
            NetworkActivityIndicator::begin();
        EXPECT_TRUE(NetworkActivityIndicator::is_visible());
        first.end();
        first.end();  // once only: the second still holds it
        EXPECT_TRUE(NetworkActivityIndicator::is_visible());
        // Resetting the optional destroys the Activity, and that ends it.
        second.reset();
        EXPECT_FALSE(NetworkActivityIndicator::is_visible());
    }
    // Leaving the scope ends whatever was still held, so the count is back to zero.
    EXPECT_EQ(NetworkActivityIndicator::active_count(), 0);
}

TEST(NetworkActivityIndicatorTest, AMovedActivityIsHeldOnceAndEndsWithItsLastOwner) {
    auto held = NetworkActivityIndicator::begin();
    auto moved = std::move(held);
    EXPECT_FALSE(held.is_held());  // NOLINT(bugprone-use-after-move): the moved-from state
    // Moving keeps a single hold; neither the move nor the moved-from handle adds one.
    EXPECT_EQ(NetworkActivityIndicator::active_count(), 1);
    auto other = NetworkActivityIndicator::begin();
    other = std::move(moved);  // the one `other` held ends
    EXPECT_EQ(NetworkActivityIndicator::active_count(), 1);
    other.end();
    // After the explicit end, the later destruction of `moved` and `held` has nothing left to end.
    EXPECT_FALSE(NetworkActivityIndicator::is_visible());
}

}  // namespace
}  // namespace lx::test
