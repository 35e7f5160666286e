#pragma once

#include <optional>
#include <string>

// The time text of a private message or conversation. One without a time shows the present,
// in the same community form as every other time.
class KXComMessageTime {
public:
    KXComMessageTime() = delete;

    // `now` (seconds since the epoch) defaults to the present.
    static std::string text(const std::string& create_time,
                            std::optional<double> now = std::nullopt);
};
