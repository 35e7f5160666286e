/*
 * Tests KXComTools helpers: relative time text, count and distance text, hex colour parsing, query
 * parsing, character counting, error building and community id checks. Times are built from local
 * date strings, so each case compares calendar fields in the local zone rather than fixed second
 * offsets.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "community/foundation/KXComTools.h"
#include "platform/foundation/DateFormatter.h"

namespace {

// Seconds since the epoch of a local time.
double at(const std::string& text) {
    // The parsed result is dereferenced directly, so every text passed in must be a full
    // yyyy-MM-dd HH:mm:ss time.
    return *lx::DateFormatter::make("yyyy-MM-dd HH:mm:ss")->parse(text);
}

TEST(KXComToolsTest, TimeTextComparesCalendarFields) {
    struct Case {
        const char* posted;
        const char* read;
        const char* text;
    };
    // Same day gives HH:mm and the calendar day before gives 昨天HH:mm, even across a month or year
    // end. Other days of the same year give MM-dd, and other years give yy-MM-dd. A later post
    // shows HH:mm only on the same day and otherwise the full yy-MM-dd.
    const Case cases[] = {
        {"2016-07-21 08:05:00", "2016-07-21 23:59:00", "08:05"},
        {"2016-07-21 08:05:00", "2016-07-22 00:01:00", "昨天08:05"},
        {"2016-07-21 08:05:00", "2016-07-23 00:00:00", "07-21"},
        {"2016-07-21 08:05:00", "2017-01-01 12:00:00", "16-07-21"},
        {"2016-06-30 20:00:00", "2016-07-01 09:00:00", "昨天20:00"},
        {"2016-06-30 20:00:00", "2016-07-15 09:00:00", "06-30"},
        {"2016-06-29 20:00:00", "2016-07-01 09:00:00", "06-29"},
        {"2015-12-31 23:59:59", "2016-01-01 00:00:10", "昨天23:59"},
        {"2015-12-31 23:59:59", "2016-01-02 00:00:00", "15-12-31"},
        {"2016-07-21 18:00:00", "2016-07-21 09:00:00", "18:00"},
        {"2016-07-25 08:00:00", "2016-07-21 09:00:00", "16-07-25"},
        {"2016-09-01 08:00:00", "2016-07-21 09:00:00", "16-09-01"},
        {"2017-01-01 08:00:00", "2016-07-21 09:00:00", "17-01-01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeTextFromDateString(c.posted, at(c.read)), c.text)
            << c.posted << " read at " << c.read;
    }
}

TEST(KXComToolsTest, TimeTextOfAnythingButAFullTimeIsEmpty) {
    const double now = at("2016-07-21 12:00:00");
    // A date without a time, an empty string, null, a number or an hour of 25 all give an empty
    // text.
    for (const nlohmann::json& value :
         {nlohmann::json("2016-07-21"), nlohmann::json(""), nlohmann::json(nullptr),
          nlohmann::json(1469059200), nlohmann::json("2016-07-21 25:00:00")}) {
        EXPECT_EQ(timeTextFromDateString(value, now), "") << value.dump();
    }
}

TEST(KXComToolsTest, CountAndDistanceTexts) {
    // Below 10000 the number is shown as is, and negatives show 0. Above that it is divided by
    // 10000 and cut to one decimal, and a .0 is dropped: 12345 gives 1.2W and 10999 gives 1W. From
    // 100000 no decimal is kept, and the value is capped at 9999W.
    const std::pair<std::int64_t, const char*> counts[] = {
        {0, "0"},
        {-5, "0"},
        {1, "1"},
        {9999, "9999"},
        {10000, "1W"},
        {10999, "1W"},
        {11000, "1.1W"},
        {12345, "1.2W"},
        {20999, "2W"},
        {99999, "9.9W"},
        {100000, "10W"},
        {123456, "12W"},
        {99999999, "9999W"},
        {100000000, "9999W"},
    };
    for (const auto& [n, text] : counts)
        EXPECT_EQ(countTextFromNumber(n), text) << n;

    // Under 1000 metres the value shows in m. Up to 9999 it is cut to one decimal of km, so 1099
    // gives 1.0km. From 10000 it shows 10km+.
    const std::pair<std::int64_t, const char*> distances[] = {
        {0, "0m"},       {999, "999m"},   {1000, "1.0km"},  {1099, "1.0km"},
        {5432, "5.4km"}, {9999, "9.9km"}, {10000, "10km+"},
    };
    for (const auto& [n, text] : distances)
        EXPECT_EQ(distanceTextFromNumber(n), text) << n;
}

TEST(KXComToolsTest, ColorWithHexString) {
    const lx::Color blue = lx::Color::rgb255(74, 144, 226);
    // Surrounding whitespace and one leading # are ignored, and case does not matter.
    EXPECT_EQ(KXComTools::colorWithHexString("#4a90e2"), blue);
    EXPECT_EQ(KXComTools::colorWithHexString("  4A90E2 \n"), blue);
    EXPECT_EQ(KXComTools::colorWithHexString("4A90E2"), blue);
    EXPECT_EQ(KXComTools::colorWithHexString(" #f5f6fa\n"), lx::Color::rgb255(245, 246, 250));
    // Anything other than exactly six characters after trimming and one #, including a second # or
    // 0x, falls back to white.
    for (const char* white : {"#FFF", "##4A90E2", "0x4A90E2", "", "#4A90E2FF"})
        EXPECT_EQ(KXComTools::colorWithHexString(white), lx::Color::white()) << white;
    // A pair without hexadecimal digits gives 0; one with a leading digit reads that digit.
    EXPECT_EQ(KXComTools::colorWithHexString("#ZZ1G80"), lx::Color::rgb255(0, 1, 128));
}

TEST(KXComToolsTest, ParseWebViewRequestString) {
    // Pairs after ? are kept only with exactly one =, so name=a=b and x are dropped.
    auto query = KXComTools::parseWebViewRequestString("kx://open?uid=12&name=a=b&x");
    EXPECT_EQ(query, (std::map<std::string, std::string>{{"uid", "12"}}));
    // An empty value is kept, and a repeated key takes its last value.
    query = KXComTools::parseWebViewRequestString("a?k=&k2=v%20w&k2=last");
    EXPECT_EQ(query, (std::map<std::string, std::string>{{"k", ""}, {"k2", "last"}}));
    EXPECT_TRUE(KXComTools::parseWebViewRequestString("http://x/y").empty());
    EXPECT_TRUE(KXComTools::parseWebViewRequestString("").empty());
}

// The length counts composed characters, not bytes or code points, so a skin-toned emoji or an
// accented e counts as 1.
TEST(KXComToolsTest, LengthCountsComposedCharacters) {
    EXPECT_EQ(KXComTools::getStringLengthWithString("\xF0\x9F\x98\x80"
                                                    "ab"),
              3);
    // A thumbs-up with a skin tone, and an e with a combining acute accent.
    EXPECT_EQ(KXComTools::getStringLengthWithString("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                                                    "e\xCC\x81"),
              2);
    EXPECT_EQ(KXComTools::getStringLengthWithString(""), 0);
    EXPECT_EQ(KXComTools::getStringLengthWithString("灵犀宝"), 3);
}

TEST(KXComToolsTest, ErrorsCarryDomainCodeAndReason) {
    auto error = KXComTools::errorWithDomain_Type_reason("CommunityServiceErrorDomain", 20014,
                                                         "comment is unavailable");
    EXPECT_EQ(error.domain, "CommunityServiceErrorDomain");
    EXPECT_EQ(error.code, 20014);
    EXPECT_EQ(error.message, "comment is unavailable");
}

TEST(KXComToolsTest, CommunityIdsAre24LowerCaseHexCharacters) {
    // A valid id is exactly 24 characters from 0-9 and lower-case a-f; upper case, one character
    // too few or too many, or any other character is rejected.
    EXPECT_TRUE(KXComTools::isCommunityId("56a48b1bee78503a415996ae"));
    for (const char* bad :
         {"", "56A48B1BEE78503A415996AE", "56a48b1bee78503a415996a", "56a48b1bee78503a415996ae0",
          "56a48b1bee78503a4159../", "javascript:alert(1)"})
        EXPECT_FALSE(KXComTools::isCommunityId(bad)) << bad;
}

}  // namespace
