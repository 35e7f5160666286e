/*
 * Checks that an empty message time reads as the current clock time and that a dated time gives
 * the same text as timeTextFromDateString at the same moment.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "community/foundation/KXComTools.h"
#include "community/messages/KXComMessageTime.h"
#include "platform/foundation/DateFormatter.h"

namespace {

TEST(KXComMessageTimeTest, MissingTimeShowsThePresentInTheCommunityForm) {
    auto local = lx::DateFormatter::make("yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(local);
    // The reference moment is parsed with a local-time formatter, so "21:07" is its own clock time
    // and the day before reads as yesterday.
    const double now = *local->parse("2024-05-06 21:07:30");
    EXPECT_EQ(KXComMessageTime::text("", now), "21:07");
    EXPECT_EQ(KXComMessageTime::text("2024-05-05 08:00:00", now), "昨天08:00");
    EXPECT_EQ(KXComMessageTime::text("2024-05-05 08:00:00", now),
              timeTextFromDateString("2024-05-05 08:00:00", now));
}

}  // namespace
