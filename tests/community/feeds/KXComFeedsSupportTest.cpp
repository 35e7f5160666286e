/*
 * Table-driven checks of the feed formatting helpers against fixed inputs and outputs. Counts are
 * clamped at zero and switch to a "W" unit at 10,000. Distances switch from metres to kilometres
 * and cap at "10km+". Hex colours fall back to white when the input is not six digits. Post times
 * are formatted relative to a fixed moment.
 */
#include <gtest/gtest.h>

#include "community/feeds/KXComFeedsSupport.h"
#include "platform/foundation/Calendar.h"

namespace {

TEST(KXComFeedsSupportTest, CountsAndDistances) {
    // Decimals are truncated, not rounded: 10999 is 1.0999W and shows "1W", 20999 shows "2W", and
    // 12345 shows "1.2W". 123456 shows no decimal at all, and 100000000 is capped at "9999W".
    const std::pair<long long, const char*> counts[] = {
        {-3, "0"},       {0, "0"},      {9999, "9999"},  {10999, "1W"},
        {12345, "1.2W"}, {20999, "2W"}, {123456, "12W"}, {100000000, "9999W"},
    };
    for (const auto& [count, text] : counts)
        EXPECT_EQ(kxcom_feeds::count_text(count), text) << count;
    // Kilometres also truncate, so 9999 m gives "9.9km", not "10km". Anything from 10000 up reads
    // "10km+".
    const std::pair<long long, const char*> distances[] = {
        {0, "0m"}, {999, "999m"}, {1234, "1.2km"}, {9999, "9.9km"}, {10000, "10km+"}};
    for (const auto& [metres, text] : distances)
        EXPECT_EQ(kxcom_feeds::distance_text(metres), text) << metres;
}

TEST(KXComFeedsSupportTest, HexColours) {
    // Surrounding whitespace and a leading '#' are accepted. "#FFF" below shows that three-digit
    // shorthand is not.
    EXPECT_EQ(kxcom_feeds::color_from_hex(" #507daf\n"), lx::Color::rgb255(0x50, 0x7D, 0xAF));
    EXPECT_EQ(kxcom_feeds::color_from_hex("666666"), lx::Color::rgb255(0x66, 0x66, 0x66));
    for (const char* white : {"", "#FFF", "#12345", "1234567"})
        EXPECT_EQ(kxcom_feeds::color_from_hex(white), lx::Color::white(1)) << white;
}

TEST(KXComFeedsSupportTest, TimeTextsAgainstNow) {
    auto calendar = lx::Calendar::gregorian();
    ASSERT_TRUE(calendar);
    // Now is noon on 2016-03-01, so the day before is 29 February. Same day gives "HH:mm", the day
    // before gives "昨天HH:mm", earlier this year gives "MM-dd", and another year gives "yy-MM-dd".
    // A future date also gets the full form, and slashes or an empty string give "".
    double now = *calendar->seconds_since_epoch({2016, 3, 1, 12, 0, 0});
    const std::pair<const char*, const char*> cases[] = {
        {"2016-03-01 08:05:00", "08:05"},
        {"2016-02-29 23:59:00", "昨天23:59"},
        {"2016-01-15 10:00:00", "01-15"},
        {"2015-12-31 10:00:00", "15-12-31"},
        {"2016-03-02 10:00:00", "16-03-02"},
        {"2016/03/01", ""},
        {"", ""},
    };
    for (const auto& [date, text] : cases)
        EXPECT_EQ(kxcom_feeds::time_text(date, now), text) << date;
}

}  // namespace
