#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Usage analytics kept on the device: named events with an optional label, and page views
// bracketed by begin and end. Each is appended as one JSON line to a file in the app home;
// nothing leaves the machine. Nothing is recorded before start(), and the app key is held in
// memory only, never written. Thread-safe.
class AnalyticsService {
public:
    static AnalyticsService& shared();

    AnalyticsService() = default;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // The first call starts the service; later calls change nothing.
    void start(std::string app_key);
    bool is_started();

    void event(std::string_view event_id, const std::optional<std::string>& label = std::nullopt);
    void begin_page(std::string_view page);
    // The line carries the seconds since the matching begin_page, when there was one.
    void end_page(std::string_view page);

    // The log of the current app home.
    static std::filesystem::path log_path();

private:
    void append(nlohmann::json line);

    std::mutex mutex_;
    std::optional<std::string> app_key_;
    std::map<std::string, double, std::less<>> page_starts_;
};
