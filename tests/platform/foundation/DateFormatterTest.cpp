/*
 * Exercises DateFormatter formatting and strict parsing in named zones, refusal of overlong digit
 * runs, zone lookup, and sharing one formatter across threads. It also exercises Calendar
 * conversions between seconds and components, including carry-over of out-of-range fields and
 * refusal of fields too large to carry. Times are seconds since the Unix epoch, held as double.
 */
#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

#include "platform/foundation/Calendar.h"

namespace lx {
namespace {

constexpr double kJuly21 = 1469068205;       // 2016-07-21 10:30:05 in Shanghai (UTC+8)
constexpr double kNewYear2016 = 1451577600;  // 2016-01-01 00:00:00 in Shanghai
constexpr double kLeapDayEnd = 1456761599;   // 2016-02-29 23:59:59 in Shanghai

// Adds a test failure naming the pattern when the formatter cannot be made.
DateFormatter shanghai(std::string_view pattern) {
    auto formatter = DateFormatter::make(pattern, "Asia/Shanghai");
    EXPECT_TRUE(formatter) << pattern;
    return *formatter;
}

TEST(DateFormatter, FormatsInTheGivenZone) {
    const std::pair<std::string, std::string> cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2016-07-21 10:30:05"},
        {"MM-dd HH:mm", "07-21 10:30"},
        {"yy-MM-dd", "16-07-21"},
        {"HH:mm", "10:30"},
        {"yyyy年M月d日", "2016年7月21日"},
        {"EEEE", "星期四"},
    };
    for (const auto& [pattern, text] : cases)
        EXPECT_EQ(shanghai(pattern).format(kJuly21), text) << pattern;

    const DateFormatter full = shanghai("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(full.format(kNewYear2016), "2016-01-01 00:00:00");
    // One second earlier crosses back into the previous year.
    EXPECT_EQ(full.format(kNewYear2016 - 1), "2015-12-31 23:59:59");
    EXPECT_EQ(full.time_zone(), "Asia/Shanghai");
    // UTC is 8 hours behind Shanghai, so 10:30:05 becomes 02:30:05.
    EXPECT_EQ(DateFormatter::make("yyyy-MM-dd HH:mm:ss", "UTC")->format(kJuly21),
              "2016-07-21 02:30:05");
    // NaN has no date and formats as empty text.
    EXPECT_EQ(full.format(std::numeric_limits<double>::quiet_NaN()), "");
}

TEST(DateFormatter, ParsesOnlyTextsThatMatchThePattern) {
    const DateFormatter full = shanghai("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(full.parse("2016-07-21 10:30:05"), kJuly21);
    EXPECT_EQ(full.parse("2016-02-29 23:59:59"), kLeapDayEnd);
    EXPECT_EQ(full.parse(full.format(kNewYear2016 - 1)), kNewYear2016 - 1);
    // Parsing is strict: missing time, trailing text, a T separator, month 13, 29 February in the
    // non-leap 2015 and hour 25 all give nullopt.
    for (const char* text :
         {"", "abc", "2016-07-21", "2016-07-21 10:30:05 extra", "2016-07-21T10:30:05",
          "2016-13-01 00:00:00", "2015-02-29 10:00:00", "2016-07-21 25:00:00"})
        EXPECT_EQ(full.parse(text), std::nullopt) << text;
}

// ICU reads 35 or more digits of fractional seconds by dividing by zero (SIGFPE), whatever
// the script of the digits: a text with such a run of digits is no date.
TEST(DateFormatter, OverlongRunsOfDigitsAreNoDate) {
    std::string fullwidth;
    for (int i = 0; i < 40; ++i)
        fullwidth += "３";
    // Forty digits alone, forty after "05.", and forty fullwidth digits.
    const std::string texts[] = {std::string(40, '3'), "05." + std::string(40, '1'), fullwidth};
    for (const char* pattern : {"S", "ss.SSS", "yyyy"}) {
        for (const auto& text : texts)
            EXPECT_EQ(shanghai(pattern).parse(text), std::nullopt) << pattern << " " << text;
    }
    // Only the time of day is given, so the date is 1970-01-01 in Shanghai, 8 hours ahead of UTC:
    // 5.25 − 28800.
    EXPECT_EQ(shanghai("ss.SSS").parse("05.250"), 5.25 - 8 * 3600);
    // A 17-digit run that holds a full date still parses; only overlong runs are refused.
    EXPECT_EQ(shanghai("yyyyMMddHHmmssSSS").parse("20160721103005000"), kJuly21);
}

TEST(DateFormatter, UnknownZoneIsNothingAndNoZoneIsTheLocalOne) {
    EXPECT_FALSE(DateFormatter::make("yyyy", "Asia/Nowhere"));
    // With no zone argument the local zone is used, and its name is not empty.
    const auto local = DateFormatter::make("yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(local);
    EXPECT_FALSE(local->time_zone().empty());
    EXPECT_EQ(local->parse(local->format(kJuly21)), kJuly21);
}

TEST(DateFormatter, OneFormatterServesSeveralThreads) {
    const DateFormatter full = shanghai("yyyy-MM-dd HH:mm:ss");
    std::vector<int> failures(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < failures.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // 3607 seconds is not a whole number of minutes, so the seconds field varies; the
                // 1000*t offset gives each thread its own range of moments.
                const double moment = kNewYear2016 + 3607.0 * (i + 1000 * t);
                // Each thread counts into its own slot, so the counters need no lock.
                if (full.parse(full.format(moment)) != moment)
                    ++failures[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(Calendar, ComponentsAndDaysInMonthInAZone) {
    const auto calendar = Calendar::gregorian("Asia/Shanghai");
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->components(kJuly21), (DateComponents{2016, 7, 21, 10, 30, 5}));
    EXPECT_EQ(calendar->components(kNewYear2016 - 1), (DateComponents{2015, 12, 31, 23, 59, 59}));
    // February 2016 has 29 days.
    EXPECT_EQ(calendar->days_in_month(kLeapDayEnd), 29);
    EXPECT_EQ(calendar->days_in_month(kJuly21), 31);
    EXPECT_EQ(calendar->seconds_since_epoch({2016, 7, 21, 10, 30, 5}), kJuly21);
    // Day 32 of January carries over to 1 February.
    EXPECT_EQ(calendar->seconds_since_epoch({2016, 1, 32, 0, 0, 0}),
              calendar->seconds_since_epoch({2016, 2, 1, 0, 0, 0}));

    EXPECT_EQ(Calendar::gregorian("UTC")->components(kJuly21).hour, 2);
    EXPECT_FALSE(Calendar::gregorian("Asia/Nowhere"));
}

TEST(Calendar, FieldsCarryOverWithinReachAndAbsurdOnesAnswerNothing) {
    const auto calendar = Calendar::gregorian("UTC");
    ASSERT_TRUE(calendar);
    // Month 13 carries into the next year, and month 0 below means December of the year before.
    EXPECT_EQ(calendar->seconds_since_epoch({2015, 13, 1, 0, 0, 0}),
              calendar->seconds_since_epoch({2016, 1, 1, 0, 0, 0}));
    EXPECT_EQ(calendar->seconds_since_epoch({2016, 0, 1, 0, 0, 0}),
              calendar->seconds_since_epoch({2015, 12, 1, 0, 0, 0}));
    constexpr int kMost = std::numeric_limits<int>::max();
    constexpr int kLeast = std::numeric_limits<int>::min();
    // Months, years or days at the int extremes cannot carry within reach, so seconds_since_epoch
    // returns nothing instead of overflowing.
    for (const DateComponents& absurd :
         {DateComponents{2016, kLeast, 1, 0, 0, 0}, DateComponents{2016, kMost, 1, 0, 0, 0},
          DateComponents{kMost, 1, 1, 0, 0, 0}, DateComponents{2016, 1, kLeast, 0, 0, 0}})
        EXPECT_FALSE(calendar->seconds_since_epoch(absurd)) << absurd.month;
}

}  // namespace
}  // namespace lx
