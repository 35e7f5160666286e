/*
 * Reads and writes local wall-clock times by hand, and turns them into moments and back through
 * the C library's localtime_r and mktime. parse walks a fixed table of fields. It reads each field
 * with read_local_field, checks the separator after it, and then checks every range, using
 * days_in_month and its Gregorian leap rule for the day. text writes the six fields back padded
 * with zeros.
 */
#include "platform/foundation/LocalDateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace lx {

namespace {

// Reads `min_digits` to `max_digits` digits at `at` into `value`; false when there are fewer.
bool read_local_field(std::string_view text,
                      std::size_t& at,
                      std::size_t min_digits,
                      std::size_t max_digits,
                      int& value) {
    std::size_t digits = 0;
    value = 0;
    // max_digits stops the loop at four digits at most, so value cannot overflow. For "20160-01-01
    // …", the year takes 2016, and the stray '0' then fails the '-' check.
    while (at < text.size() && digits < max_digits && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    return digits >= min_digits;
}

bool local_is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

std::optional<LocalDateTime> LocalDateTime::parse(std::string_view text) {
    LocalDateTime time;
    std::size_t at = 0;
    struct Field {
        int* value;
        std::size_t min_digits;
        std::size_t max_digits;
        char after;  // '\0' for the last field
    };
    // Day, minute and second need exactly two digits, while year, month and hour may be shorter.
    // "2016-3-05 9:07:00" is accepted, but "2016-03-5 09:07:00" is refused.
    const Field fields[] = {{&time.year, 1, 4, '-'},   {&time.month, 1, 2, '-'},
                            {&time.day, 2, 2, ' '},    {&time.hour, 1, 2, ':'},
                            {&time.minute, 2, 2, ':'}, {&time.second, 2, 2, '\0'}};
    for (const Field& field : fields) {
        if (!read_local_field(text, at, field.min_digits, field.max_digits, *field.value))
            return std::nullopt;
        if (field.after != '\0') {
            if (at >= text.size() || text[at] != field.after)
                return std::nullopt;
            ++at;
        }
    }
    // Trailing text is refused. Only digits are read, so no field can be negative. The day is
    // checked against its own month: "2015-02-29 00:00:00" fails, while the same text in 2016
    // passes.
    if (at != text.size() || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > time.days_in_month() || time.hour > 23 || time.minute > 59 || time.second > 59)
        return std::nullopt;
    return time;
}

LocalDateTime LocalDateTime::at(double seconds_since_epoch) {
    LocalDateTime time;
    // Beyond about 292 billion years time_t itself runs out; no date of ours comes near.
    if (!std::isfinite(seconds_since_epoch) || std::abs(seconds_since_epoch) > 1e15)
        return time;
    // floor, not truncation toward zero, so that -0.5 falls in the second before the epoch.
    const std::time_t moment = static_cast<std::time_t>(std::floor(seconds_since_epoch));
    std::tm fields{};
    if (!localtime_r(&moment, &fields))
        return time;
    time.year = fields.tm_year + 1900;
    time.month = fields.tm_mon + 1;
    time.day = fields.tm_mday;
    time.hour = fields.tm_hour;
    time.minute = fields.tm_min;
    time.second = fields.tm_sec;
    return time;
}

double LocalDateTime::seconds_since_epoch() const {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // -1 leaves it to mktime to decide whether daylight saving applies at this time.
    fields.tm_isdst = -1;
    return static_cast<double>(std::mktime(&fields));
}

int LocalDateTime::days_in_month() const {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // By the rule above, 2000 has a 29-day February and 1900 does not.
    return month == 2 && local_is_leap_year(year) ? 29 : days[month - 1];
}

std::string LocalDateTime::text() const {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return buffer;
}

}  // namespace lx
