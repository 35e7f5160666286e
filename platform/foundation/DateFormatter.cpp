/*
 * Builds an ICU SimpleDateFormat for a pattern, zone and locale, and gives it a Gregorian calendar
 * in that zone. It turns lenient parsing off and shares the formatter among copies through Impl,
 * with a mutex around each use. Text goes to ICU as UTF-16 and comes back as UTF-8 through two
 * helpers. parse first screens the text for overlong digit runs, then accepts the result only when
 * ICU consumed all of it without error.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>

#include <cmath>
#include <mutex>

namespace lx {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ICU reads fractional seconds by dividing by a power of ten that overflows to zero past 34
// digits. No date holds a run of digits that long, so such a text never reaches ICU.
constexpr int32_t max_digit_run = 32;

// Walks by code point, and u_isdigit counts any Unicode decimal digit, not only ASCII. A run of 33
// digits returns true; a run of 32 does not.
bool has_overlong_digit_run(const icu::UnicodeString& text) {
    int32_t run = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        run = u_isdigit(text.char32At(i)) ? run + 1 : 0;
        if (run > max_digit_run)
            return true;
    }
    return false;
}

}  // namespace

// An ICU formatter keeps working state in its calendar, so one formatter serves one caller at
// a time.
struct DateFormatter::Impl {
    std::string pattern;
    std::string time_zone;
    std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> formatter;
};

DateFormatter::DateFormatter(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::optional<DateFormatter> DateFormatter::make(std::string_view pattern,
                                                 std::string_view time_zone,
                                                 std::string_view locale) {
    std::unique_ptr<icu::TimeZone> zone(time_zone.empty()
                                            ? icu::TimeZone::createDefault()
                                            : icu::TimeZone::createTimeZone(unicode(time_zone)));
    // createTimeZone answers an unknown id with the unknown zone rather than null.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;

    // The locale text is copied so it ends in a NUL for ICU's constructor.
    const icu::Locale icu_locale(std::string(locale).c_str());
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(*zone, icu_locale, status);
    // The two constructors share one status, and ICU calls do nothing once it holds a failure, so
    // a single check covers both.
    auto formatter = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), icu_locale, status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The formatter takes ownership of this calendar in place of the one it built from the locale,
    // so formatting and parsing use the requested zone.
    formatter->adoptCalendar(calendar.release());
    // Strict parsing: "2016-13-40" fails instead of rolling into a later date.
    formatter->setLenient(false);

    auto impl = std::make_shared<Impl>();
    impl->pattern = std::string(pattern);
    icu::UnicodeString zone_id;
    // getID fills zone_id and returns it. The calendar keeps its own copy of the zone, so zone may
    // be freed when make returns.
    impl->time_zone = utf8(zone->getID(zone_id));
    impl->formatter = std::move(formatter);
    return DateFormatter(std::move(impl));
}

std::string DateFormatter::format(double seconds_since_epoch) const {
    // NaN and infinities return the empty text before ICU sees them.
    if (!std::isfinite(seconds_since_epoch))
        return {};
    icu::UnicodeString text;
    std::lock_guard lock(impl_->mutex);
    // ICU's UDate counts milliseconds.
    impl_->formatter->format(static_cast<UDate>(seconds_since_epoch * 1000.0), text);
    return utf8(text);
}

std::optional<double> DateFormatter::parse(std::string_view text) const {
    const icu::UnicodeString source = unicode(text);
    if (has_overlong_digit_run(source))
        return std::nullopt;
    icu::ParsePosition position(0);
    std::lock_guard lock(impl_->mutex);
    const UDate date = impl_->formatter->parse(source, position);
    // Refuses when ICU reports an error, when text is left after the match ("2016-01-01x" for
    // "yyyy-MM-dd"), or when the text is empty.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length() || source.isEmpty())
        return std::nullopt;
    return date / 1000.0;
}

const std::string& DateFormatter::pattern() const {
    return impl_->pattern;
}

const std::string& DateFormatter::time_zone() const {
    return impl_->time_zone;
}

}  // namespace lx
