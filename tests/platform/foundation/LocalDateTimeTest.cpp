/*
 * Checks that LocalDateTime reads and writes "yyyy-MM-dd HH:mm:ss" local times exactly as the
 * ICU-backed DateFormatter does. It must reject any text that is not a whole time with in-range
 * fields, and it maps moments it cannot convert to the default value.
 */
#include "platform/foundation/LocalDateTime.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/foundation/DateFormatter.h"

namespace lx {
namespace {

// The texts the community shows were made by ICU before: the C library's reading must agree.
TEST(LocalDateTimeTest, ReadsAndWritesAsTheIcuFormatterOfTheLocalZone) {
    const auto icu = DateFormatter::make("yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(icu);
    for (const char* text : {"2016-07-21 08:05:00", "2015-12-31 23:59:59", "2016-02-29 12:00:00",
                             "1970-01-01 00:00:00", "2038-01-19 03:14:08", "2016-7-21 8:05:09"}) {
        const auto time = LocalDateTime::parse(text);
        ASSERT_TRUE(time) << text;
        EXPECT_EQ(time->seconds_since_epoch(), icu->parse(text)) << text;
        // Converting the parsed seconds back must give an equal value, so parse and at round-trip.
        EXPECT_EQ(LocalDateTime::at(time->seconds_since_epoch()), *time) << text;
    }
    // The moments include a fractional second, one day and one second before the epoch, and a
    // second count larger than a signed 32-bit value.
    for (double moment : {0.0, 1469059500.0, 1469059500.75, 951782400.0, -86401.0, 4102444800.0})
        EXPECT_EQ(LocalDateTime::at(moment).text(), icu->format(moment)) << moment;
}

TEST(LocalDateTimeTest, TakesOnlyAWholeTimeWithFieldsInRange) {
    for (const char* text : {"", "2016-07-21", "2016-07-21 08:05", "2016-07-21 08:05:00 ",
                             " 2016-07-21 08:05:00", "2016-13-01 00:00:00", "2016-00-10 00:00:00",
                             "2015-02-29 00:00:00", "2016-04-31 00:00:00", "2016-07-21 24:00:00",
                             "2016-07-21 08:60:00", "2016-07-21 08:05:60", "20160-07-21 08:05:00",
                             "2016-07-21T08:05:00", "2016-007-21 08:05:00", "-2016-07-21 08:05:00",
                             "2016-07-1 08:05:00", "2016-07-21 08:5:00", "2016-07-21 08:05:0"}) {
        // These are rejected: missing parts, surrounding spaces, a 'T' separator, out-of-range
        // fields, February 29 in a non-leap year, April 31, wrong digit counts and a leading sign.
        EXPECT_FALSE(LocalDateTime::parse(text)) << text;
    }
    // 2016 is a leap year, so its February has 29 days.
    EXPECT_EQ(LocalDateTime::parse("2016-02-29 23:59:59")->days_in_month(), 29);
}

TEST(LocalDateTimeTest, AMomentBeyondReachIsTheEpoch) {
    // Huge magnitudes and NaN cannot become a calendar time, so they fall back to the
    // default-constructed value.
    for (double moment : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(LocalDateTime::at(moment), LocalDateTime{});
}

}  // namespace
}  // namespace lx
