/*
 * Wraps an ICU GregorianCalendar fixed to one time zone behind a shared Impl, so copies of a
 * Calendar share one calendar and one mutex. gregorian resolves the zone, with empty meaning the
 * default zone, refuses the unknown zone and records the zone's id. Every other method locks the
 * mutex, sets the calendar's time or fields, then reads back, because the ICU calendar keeps state
 * between those steps. Moments cross as seconds, while ICU works in milliseconds, hence the factor
 * of 1000.
 */
#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <mutex>

namespace lx {

namespace {

// ICU counts days and years in 32-bit fields: fields reaching (or carrying) past a million
// years would overflow it, and a month of INT_MIN would overflow our own "month - 1".
bool within_reach(const DateComponents& c) {
    // A year counts as 366 days and a month as 31. Year 1,000,000 alone gives 366,000,000 and
    // passes; adding one day fails. The fields go through double, so std::abs of INT_MIN cannot
    // overflow.
    constexpr double kMostDays = 1e6 * 366;
    const double days = std::abs(static_cast<double>(c.year)) * 366 +
                        std::abs(static_cast<double>(c.month)) * 31 +
                        std::abs(static_cast<double>(c.day));
    return days <= kMostDays;
}

}  // namespace

// An ICU calendar is a stateful object (set the time, then read fields), so one calendar
// serves one caller at a time.
struct Calendar::Impl {
    std::string time_zone;
    std::mutex mutex;
    std::unique_ptr<icu::GregorianCalendar> calendar;
};

Calendar::Calendar(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::optional<Calendar> Calendar::gregorian(std::string_view time_zone) {
    std::unique_ptr<icu::TimeZone> zone(
        time_zone.empty()
            ? icu::TimeZone::createDefault()
            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
                  icu::StringPiece(time_zone.data(), static_cast<int32_t>(time_zone.size())))));
    // createTimeZone answers an id it does not recognize with the unknown zone rather than null,
    // hence the comparison.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;

    auto impl = std::make_shared<Impl>();
    icu::UnicodeString zone_id;
    zone->getID(zone_id).toUTF8String(impl->time_zone);
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the zone, so the unique_ptr lets go of it; getID read its id just
    // before.
    impl->calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Calendar(std::move(impl));
}

DateComponents Calendar::components(double seconds_since_epoch) const {
    std::lock_guard lock(impl_->mutex);
    icu::GregorianCalendar& calendar = *impl_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(seconds_since_epoch * 1000.0, status);
    DateComponents c;
    c.year = calendar.get(UCAL_YEAR, status);
    // ICU months count from 0, DateComponents months from 1.
    c.month = calendar.get(UCAL_MONTH, status) + 1;
    c.day = calendar.get(UCAL_DATE, status);
    c.hour = calendar.get(UCAL_HOUR_OF_DAY, status);
    c.minute = calendar.get(UCAL_MINUTE, status);
    c.second = calendar.get(UCAL_SECOND, status);
    // If any field read fails, every field comes back 0, a month and day no real date has.
    return U_SUCCESS(status) ? c : DateComponents{};
}

std::optional<double> Calendar::seconds_since_epoch(const DateComponents& c) const {
    if (!within_reach(c))
        return std::nullopt;
    std::lock_guard lock(impl_->mutex);
    icu::GregorianCalendar& calendar = *impl_->calendar;
    // Drops fields set by earlier calls, so they do not mix with the ones set next.
    calendar.clear();
    // The calendar is left lenient, so month 13 or day 32 carries into the next year or month, as
    // seconds_since_epoch promises.
    calendar.set(c.year, c.month - 1, c.day, c.hour, c.minute, c.second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate date = calendar.getTime(status);
    return U_SUCCESS(status) ? std::optional<double>(date / 1000.0) : std::nullopt;
}

int Calendar::days_in_month(double seconds_since_epoch) const {
    std::lock_guard lock(impl_->mutex);
    icu::GregorianCalendar& calendar = *impl_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(seconds_since_epoch * 1000.0, status);
    // The largest day the month can hold in that year: 29 for a moment in February 2024.
    const int days = calendar.getActualMaximum(UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

const std::string& Calendar::time_zone() const {
    return impl_->time_zone;
}

}  // namespace lx
