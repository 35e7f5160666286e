/*
 * Formats a message time against one clock reading. An empty creation time is replaced by that
 * reading, written as local date text.
 */
#include "community/messages/KXComMessageTime.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "community/foundation/KXComTools.h"
#include "platform/foundation/LocalDateTime.h"

std::string KXComMessageTime::text(const std::string& create_time, std::optional<double> now) {
    // Fractional wall-clock seconds since the epoch, unless the caller fixes now.
    const double reading = now.value_or(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    if (!create_time.empty())
        return timeTextFromDateString(create_time, reading);
    return timeTextFromDateString(lx::LocalDateTime::at(reading).text(), reading);
}
