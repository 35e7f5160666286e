#include <cmath>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"

// Dates in replies and scraped pages read with the app's patterns, and patterns themselves from
// the input (a zone, then a pattern line, then the date text); the calendar fields of what
// they read.
namespace {

// 0001-01-01 00:00:00 UTC.
constexpr double kFirstDayOfAd1 = -62135596800;

const char* const zones[] = {"Asia/Shanghai", "UTC", "America/New_York", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    const char* zone = input.pick(zones);
    std::string_view pattern = input.piece();
    std::string_view text = input.rest();

    auto formatter = lx::DateFormatter::make(pattern, zone);
    if (!formatter)
        return 0;
    auto moment = formatter->parse(text);
    if (!moment)
        return 0;
    LX_FUZZ_CHECK(std::isfinite(*moment));
    formatter->format(*moment);
    // The fields of a read date name that date again (in UTC, where no hour repeats). Fields
    // carry no era, so only dates from AD 1 on are asked.
    if (*moment >= kFirstDayOfAd1) {
        auto calendar = lx::Calendar::gregorian("UTC");
        LX_FUZZ_CHECK(calendar);
        auto again = calendar->seconds_since_epoch(calendar->components(*moment));
        LX_FUZZ_CHECK(again && std::floor(*again) == std::floor(*moment));
    }
    return 0;
}
