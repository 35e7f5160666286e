/*
 * Holds the community screens' text, colour and link helpers: hex colours, composed-character
 * lengths, URL queries and community ids, and the short texts for times, counts and distances. A
 * time text is built in two steps: time_text_form picks one of four forms by comparing the
 * calendar fields of the posted and reading moments, and time_text_in_form prints that form.
 */
#include "community/foundation/KXComTools.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/foundation/LocalDateTime.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"

namespace {

// Reads up to two characters in base 16 and stops at the first that is not a digit or upper-case A
// to F. So "4A" gives 74, "1G" gives 1 and "G1" gives 0; the caller uppercases first, so
// lower-case input still reads.
int hex_pair(std::string_view pair) {
    int value = 0;
    for (char c : pair) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;  // read only as far as the leading hexadecimal digits go
        value = value * 16 + digit;
    }
    return value;
}

enum class TimeTextForm { Clock, Yesterday, MonthDay, YearMonthDay };

// Which form the time text of D takes when read at N (compared by calendar fields).
TimeTextForm time_text_form(const lx::LocalDateTime& d, const lx::LocalDateTime& n) {
    // Only the posted day is checked here, for the two cases where yesterday lies in an earlier
    // month or year.
    const bool last_day_of_month = d.day == d.days_in_month();
    if (d.year > n.year)
        return TimeTextForm::YearMonthDay;
    if (d.year < n.year) {
        // Only the last day of month 12, read on day 1 of month 1 of the next year, counts as
        // yesterday; any other earlier year gets the full form.
        bool new_year_eve = d.year == n.year - 1 && d.month == 12 && last_day_of_month &&
                            n.month == 1 && n.day == 1;
        return new_year_eve ? TimeTextForm::Yesterday : TimeTextForm::YearMonthDay;
    }
    if (d.month > n.month)
        return TimeTextForm::YearMonthDay;
    if (d.month < n.month) {
        // The same rule within a year: the last day of month 3 read on day 1 of month 4 is
        // yesterday, while day 30 of month 3 read then gives month and day.
        bool month_end = d.month == n.month - 1 && last_day_of_month && n.day == 1;
        return month_end ? TimeTextForm::Yesterday : TimeTextForm::MonthDay;
    }
    // Within the same month, a day later than the reading gets the full form, the same day gets
    // the clock, the day before gets yesterday, and earlier days get month and day.
    if (d.day > n.day)
        return TimeTextForm::YearMonthDay;
    if (d.day == n.day)
        return TimeTextForm::Clock;
    return d.day == n.day - 1 ? TimeTextForm::Yesterday : TimeTextForm::MonthDay;
}

// "HH:mm", "昨天HH:mm", "MM-dd" or "yy-MM-dd".
std::string time_text_in_form(const lx::LocalDateTime& d, TimeTextForm form) {
    char text[32];
    switch (form) {
        case TimeTextForm::Clock:
            std::snprintf(text, sizeof text, "%02d:%02d", d.hour, d.minute);
            return text;
        case TimeTextForm::Yesterday:
            std::snprintf(text, sizeof text, "%02d:%02d", d.hour, d.minute);
            return std::string("昨天") + text;
        case TimeTextForm::MonthDay:
            std::snprintf(text, sizeof text, "%02d-%02d", d.month, d.day);
            return text;
        case TimeTextForm::YearMonthDay:
            // The year modulo 100 is kept non-negative, so it always prints as two digits.
            std::snprintf(text, sizeof text, "%02d-%02d-%02d", (d.year % 100 + 100) % 100, d.month,
                          d.day);
            return text;
    }
    return {};
}

}  // namespace

std::int64_t KXComTools::getStringLengthWithString(const std::string& text) {
    return static_cast<std::int64_t>(lx::Text::composed_count(text));
}

lx::Color KXComTools::colorWithHexString(const std::string& hex) {
    std::string text = lx::Text::uppercase(lx::Text::trim(hex));
    // Five characters or fewer can never leave six digits, even with a leading #, so "#FFF" gives
    // white.
    if (text.size() <= 5)
        return lx::Color::white();
    if (text.front() == '#')
        text.erase(0, 1);
    if (text.size() != 6)
        return lx::Color::white();
    std::string_view digits(text);
    return lx::Color::rgb255(hex_pair(digits.substr(0, 2)), hex_pair(digits.substr(2, 2)),
                             hex_pair(digits.substr(4, 2)));
}

lx::Error KXComTools::errorWithDomain_Type_reason(const std::string& domain,
                                                  int code,
                                                  const std::string& reason) {
    return lx::Error{domain, code, reason};
}

lx::ImageRef KXComTools::imageWithColor(lx::Color color) {
    lx::ImageSurface surface({1, 1}, 1);
    surface.painter().fill_rect({0, 0, 1, 1}, color);
    return surface.image();
}

std::map<std::string, std::string> KXComTools::parseWebViewRequestString(const std::string& url) {
    std::map<std::string, std::string> query;
    auto mark = url.find('?');
    if (mark == std::string::npos)
        return query;
    // Everything after the first "?" is split on "&", so a "#" fragment stays in the last value:
    // "?a=1&b=2#x" gives a = 1 and b = 2#x.
    for (const auto& piece : lx::Text::split(std::string_view(url).substr(mark + 1), "&")) {
        auto parts = lx::Text::split(piece, "=");
        if (parts.size() == 2)
            query[parts[0]] = parts[1];
    }
    return query;
}

bool KXComTools::isCommunityId(const std::string& value) {
    if (value.size() != 24)
        return false;
    for (char c : value) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::optional<std::string> KXComTools::communityIdInLink(const std::string& url,
                                                         const std::string& key) {
    // The whole query is parsed on each call; a missing key, or a value not in the id form, gives
    // nothing.
    auto query = parseWebViewRequestString(url);
    auto it = query.find(key);
    if (it == query.end() || !isCommunityId(it->second))
        return std::nullopt;
    return it->second;
}

std::string timeTextFromDateString(const nlohmann::json& value, std::optional<double> now) {
    if (!value.is_string())
        return {};
    auto posted = lx::LocalDateTime::parse(value.get_ref<const std::string&>());
    if (!posted)
        return {};
    double reading = now.value_or(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    // Read back from its moment, as the clock shows it.
    const auto d = lx::LocalDateTime::at(posted->seconds_since_epoch());
    const auto n = lx::LocalDateTime::at(reading);
    return time_text_in_form(d, time_text_form(d, n));
}

std::string countTextFromNumber(std::int64_t n) {
    if (n < 1)
        return "0";
    if (n < 10000)
        return std::to_string(n);
    if (n < 11000)
        return "1W";
    if (n < 100000) {
        // The thousands digit gives one decimal: 12345 gives 1.2W, and 20050 gives 2W because its
        // tenth is 0. 10500 was already caught above as 1W.
        std::int64_t tenths = (n % 10000) / 1000;
        if (tenths >= 1)
            return std::to_string(n / 10000) + "." + std::to_string(tenths) + "W";
        return std::to_string(n / 10000) + "W";
    }
    // From 100000 on, the decimal is dropped: 123456 gives 12W.
    if (n < 100000000)
        return std::to_string(n / 10000) + "W";
    return "9999W";
}

std::string distanceTextFromNumber(std::int64_t n) {
    if (n < 1000)
        return std::to_string(n) + "m";
    // One decimal, truncated: 1234 gives 1.2km and 9999 gives 9.9km.
    if (n < 10000)
        return std::to_string(n / 1000) + "." + std::to_string((n % 1000) / 100) + "km";
    return "10km+";
}
