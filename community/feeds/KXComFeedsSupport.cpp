/*
 * Formatting helpers for the feed screens: hex colours, a screen-scaled font, bundle images, and
 * the short texts a list row shows for times, counts and distances. Each is a free function. The
 * only shared state is the date parser and calendar that time_text builds once, on first use.
 */
#include "community/feeds/KXComFeedsSupport.h"

#include <chrono>

#include "app/data/WUIImage.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Hex.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/FontSystem.h"
#include "platform/ui/Screen.h"

namespace kxcom_feeds {

namespace {

constexpr const char* kCommunityFontName = "FZLanTingHei-L-GBK-M";
constexpr double kDesignWidth = 375;

// Days from the Unix epoch of a calendar day, for comparing days.
long long day_number(const lx::DateComponents& c) {
    // Days from civil (proleptic Gregorian), after Howard Hinnant's algorithm.
    int y = c.year - (c.month <= 2);
    // Floors the year to its 400-year era even for negative years, since integer division
    // truncates toward zero; the year counts from March so that the leap day falls last.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (c.month + (c.month > 2 ? -3 : 9)) + 2) / 5 + c.day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Keeps the last two digits and pads to two: 7 gives "07" and 123 gives "23".
std::string two_digits(int value) {
    std::string text = std::to_string(value % 100);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

lx::Color color_from_hex(std::string_view hex) {
    std::string text = lx::Text::uppercase(lx::Text::trim(hex));
    // Five characters or fewer are rejected before the '#' is stripped, and exactly six are needed
    // after, so "#ABC" and "ABCDEFG" give white while "#FF8000" reads as 255, 128, 0.
    if (text.size() <= 5)
        return lx::Color::white(1);
    if (text.front() == '#')
        text.erase(0, 1);
    if (text.size() != 6)
        return lx::Color::white(1);
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        int high = lx::Hex::digit_value(text[std::size_t(2 * i)]);
        int low = lx::Hex::digit_value(text[std::size_t(2 * i + 1)]);
        // Characters that are no digits read as 0, as a scanner that stops there would.
        channels[i] = (high < 0 || low < 0) ? 0 : high * 16 + low;
    }
    return lx::Color::rgb255(channels[0], channels[1], channels[2]);
}

// Only the named font is scaled, by screen width over 375: size 12 on a 414-wide screen becomes
// about 13.2. The system fallback keeps the unscaled size.
lx::Font community_font(double size) {
    if (lx::FontSystem::resolve(kCommunityFontName))
        return lx::Font::named(kCommunityFontName, size * lx::Screen::width() / kDesignWidth);
    return lx::Font::system(size);
}

lx::ImageRef community_image(const std::string& name) {
    const std::string folder = "KXComSDKResources.bundle/images";
    // The bare name is tried first, then the name with ".png", both in the same bundle folder.
    if (auto image = WUIImage::initWithContentsOfFile_subPath(name, folder))
        return image;
    return WUIImage::initWithContentsOfFile_subPath(name + ".png", folder);
}

std::size_t composed_length(std::string_view text) {
    return lx::Text::composed_count(text);
}

std::string time_text(const std::string& date) {
    using namespace std::chrono;
    return time_text(date, duration<double>(system_clock::now().time_since_epoch()).count());
}

std::string time_text(const std::string& date, double now) {
    static const auto parser = lx::DateFormatter::make("yyyy-MM-dd HH:mm:ss");
    static const auto calendar = lx::Calendar::gregorian();
    if (date.empty() || !parser || !calendar)
        return "";
    auto moment = parser->parse(date);
    if (!moment)
        return "";
    lx::DateComponents then = calendar->components(*moment);
    lx::DateComponents today = calendar->components(now);
    // Days are compared as calendar days, not 24-hour spans: a post from a minute before midnight,
    // shown just after it, gives days == 1. A moment later than now gives a negative count and
    // falls through to the full form.
    long long days = day_number(today) - day_number(then);
    std::string clock = two_digits(then.hour) + ":" + two_digits(then.minute);
    if (days == 0)
        return clock;
    if (days == 1)
        return "昨天" + clock;
    std::string month_day = two_digits(then.month) + "-" + two_digits(then.day);
    if (days > 1 && then.year == today.year)
        return month_day;
    return two_digits(then.year) + "-" + month_day;
}

std::string count_text(long long count) {
    if (count < 1)
        return "0";
    if (count <= 9999)
        return std::to_string(count);
    // From 10000 to 10999, the count shows as "1W".
    if (count <= 10999)
        return "1W";
    // One truncated decimal of ten-thousands is kept: 12345 gives "1.2W" and 20999 gives "2W".
    // From 100000 the decimal is dropped, and anything above 99999999 is capped.
    if (count <= 99999) {
        long long rest = count % 10000;
        if (rest >= 1000)
            return std::to_string(count / 10000) + "." + std::to_string(rest / 1000) + "W";
        return std::to_string(count / 10000) + "W";
    }
    if (count <= 99999999)
        return std::to_string(count / 10000) + "W";
    return "9999W";
}

// Below 1000 the metres show as they are; up to 9999 they show as kilometres with one truncated
// decimal, so 1250 gives "1.2km".
std::string distance_text(long long metres) {
    if (metres < 1000)
        return std::to_string(metres) + "m";
    if (metres <= 9999)
        return std::to_string(metres / 1000) + "." + std::to_string(metres % 1000 / 100) + "km";
    return "10km+";
}

}  // namespace kxcom_feeds
