#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lx {

// A wall-clock time of the process's local zone, to the second, under the Gregorian calendar
// (carried back before 1582, where ICU turns Julian: no post is that old), read from and
// written as "yyyy-MM-dd HH:mm:ss" by the C library. For texts made of these numbers only,
// where DateFormatter and Calendar would bring in ICU's date machinery (about 2.5 MB of its
// code and data in memory) for nothing.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to the days of the month
    int hour = 0;
    int minute = 0;
    int second = 0;

    // "yyyy-MM-dd HH:mm:ss" as ICU's strict reader took it: one to four digits of year, one or
    // two of month and hour, two of day, minute and second; nothing for any other text or a
    // field out of range ("2016-13-40 25:00:00").
    static std::optional<LocalDateTime> parse(std::string_view text);
    // The local time of a moment; the epoch for one that is not a finite number or lies
    // beyond what the C library can place.
    static LocalDateTime at(double seconds_since_epoch);

    // The moment of this local time; one a clock change skips or repeats is placed as the C
    // library's mktime places it.
    double seconds_since_epoch() const;
    int days_in_month() const;
    // "yyyy-MM-dd HH:mm:ss", every field padded with zeros.
    std::string text() const;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

}  // namespace lx
