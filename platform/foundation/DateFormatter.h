#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lx {

// Formats and parses dates given as seconds since the Unix epoch, with an ICU date pattern
// ("yyyy-MM-dd HH:mm:ss", "MM-dd HH:mm", "HH:mm", ...) in a time zone and a locale, under the
// Gregorian calendar. Parsing is strict: the whole text must match the pattern, and fields out
// of range ("2016-13-40") do not roll over. Copies share one formatter; every operation is
// safe from any thread.
class DateFormatter {
public:
    // `time_zone` is an IANA zone id such as "Asia/Shanghai"; empty means the process's local
    // zone. Nothing for an unknown zone. ICU takes any pattern: an unterminated quote runs to
    // the end, and letters it does not know format as nothing.
    static std::optional<DateFormatter> make(std::string_view pattern,
                                             std::string_view time_zone = {},
                                             std::string_view locale = "zh_CN");

    // The text for a moment; the empty text for a moment that is not a finite number.
    std::string format(double seconds_since_epoch) const;
    // The moment a text names; nothing when the text does not match the pattern, or holds a
    // run of more than 32 digits (no date does; ICU would divide by zero reading it).
    std::optional<double> parse(std::string_view text) const;

    const std::string& pattern() const;
    const std::string& time_zone() const;  // the zone's id, the local zone's included

private:
    struct Impl;
    explicit DateFormatter(std::shared_ptr<Impl> impl);

    std::shared_ptr<Impl> impl_;
};

}  // namespace lx
