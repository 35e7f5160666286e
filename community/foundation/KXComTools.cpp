#include "community/foundation/KXComTools.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"

namespace {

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

// The calendar of the time texts, made on first use and kept.
const std::optional<lx::Calendar>& local_calendar() {
    static const std::optional<lx::Calendar> calendar = lx::Calendar::gregorian();
    return calendar;
}

bool is_last_day_of_month(const lx::Calendar& calendar,
                          double moment,
                          const lx::DateComponents& d) {
    return d.day == calendar.days_in_month(moment);
}

// Which pattern the time text of D takes when read at N (compared by calendar fields).
std::string time_pattern(const lx::Calendar& calendar,
                         double moment,
                         const lx::DateComponents& d,
                         const lx::DateComponents& n) {
    constexpr const char* yesterday = "昨天";
    if (d.year > n.year)
        return "yy-MM-dd";
    if (d.year < n.year) {
        bool new_year_eve = d.year == n.year - 1 && d.month == 12 &&
                            is_last_day_of_month(calendar, moment, d) && n.month == 1 && n.day == 1;
        return new_year_eve ? yesterday : "yy-MM-dd";
    }
    if (d.month > n.month)
        return "yy-MM-dd";
    if (d.month < n.month) {
        bool month_end =
            d.month == n.month - 1 && is_last_day_of_month(calendar, moment, d) && n.day == 1;
        return month_end ? yesterday : "MM-dd";
    }
    if (d.day > n.day)
        return "yy-MM-dd";
    if (d.day == n.day)
        return "HH:mm";
    return d.day == n.day - 1 ? yesterday : "MM-dd";
}

std::string format(std::string_view pattern, double moment) {
    auto formatter = lx::DateFormatter::make(pattern);
    return formatter ? formatter->format(moment) : std::string();
}

}  // namespace

std::int64_t KXComTools::getStringLengthWithString(const std::string& text) {
    return static_cast<std::int64_t>(lx::Text::composed_count(text));
}

lx::Color KXComTools::colorWithHexString(const std::string& hex) {
    std::string text = lx::Text::uppercase(lx::Text::trim(hex));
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

std::string timeTextFromDateString(const nlohmann::json& value, std::optional<double> now) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        return {};
    auto parser = lx::DateFormatter::make("yyyy-MM-dd HH:mm:ss");
    if (!parser)
        return {};
    auto moment = parser->parse(value.get_ref<const std::string&>());
    const auto& calendar = local_calendar();
    if (!moment || !calendar)
        return {};
    double reading = now.value_or(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    auto d = calendar->components(*moment);
    auto n = calendar->components(reading);
    std::string pattern = time_pattern(*calendar, *moment, d, n);
    if (pattern == "昨天")
        return pattern + format("HH:mm", *moment);
    return format(pattern, *moment);
}

std::string countTextFromNumber(std::int64_t n) {
    if (n < 1)
        return "0";
    if (n < 10000)
        return std::to_string(n);
    if (n < 11000)
        return "1W";
    if (n < 100000) {
        std::int64_t tenths = (n % 10000) / 1000;
        if (tenths >= 1)
            return std::to_string(n / 10000) + "." + std::to_string(tenths) + "W";
        return std::to_string(n / 10000) + "W";
    }
    if (n < 100000000)
        return std::to_string(n / 10000) + "W";
    return "9999W";
}

std::string distanceTextFromNumber(std::int64_t n) {
    if (n < 1000)
        return std::to_string(n) + "m";
    if (n < 10000)
        return std::to_string(n / 1000) + "." + std::to_string((n % 1000) / 100) + "km";
    return "10km+";
}
