#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lx {

// A date's fields in a calendar and time zone. Months and days count from 1.
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// The Gregorian calendar in one time zone: the fields of a moment (seconds since the Unix
// epoch) and back, for comparing dates by calendar day rather than elapsed time. Copies share
// one calendar; every operation is safe from any thread.
class Calendar {
public:
    // `time_zone` is an IANA zone id; empty means the process's local zone. Nothing for an
    // unknown zone.
    static std::optional<Calendar> gregorian(std::string_view time_zone = {});

    DateComponents components(double seconds_since_epoch) const;
    // The moment the fields name; fields out of range carry over ("January 32" is February 1).
    // Nothing for fields that reach past a million years.
    std::optional<double> seconds_since_epoch(const DateComponents& components) const;
    // The number of days in the month that holds the moment.
    int days_in_month(double seconds_since_epoch) const;

    const std::string& time_zone() const;

private:
    struct Impl;
    explicit Calendar(std::shared_ptr<Impl> impl);

    std::shared_ptr<Impl> impl_;
};

}  // namespace lx
