/*
 * Appends analytics lines to a JSON-lines log under the library directory, each stamped with
 * milliseconds since the epoch. One mutex guards the app key, the open pages' start times and each
 * file append. Every write goes through append(), which drops the line until start() has stored a
 * key.
 */
#include "services/AnalyticsService.h"

#include <chrono>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonWriter.h"

AnalyticsService& AnalyticsService::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* service = new AnalyticsService();
    return *service;
}

std::filesystem::path AnalyticsService::log_path() {
    return lx::AppPaths::library() / "analytics" / "events.jsonl";
}

void AnalyticsService::start(std::string app_key) {
    std::lock_guard lock(mutex_);
    if (!app_key_)
        app_key_ = std::move(app_key);
}

bool AnalyticsService::is_started() {
    std::lock_guard lock(mutex_);
    return app_key_.has_value();
}

void AnalyticsService::event(std::string_view event_id, const std::optional<std::string>& label) {
    // The line is built before the lock is taken; append() drops it when the service has not been
    // started.
    nlohmann::json line = {{"type", "event"}, {"id", event_id}};
    if (label)
        line["label"] = *label;
    std::lock_guard lock(mutex_);
    append(std::move(line));
}

void AnalyticsService::begin_page(std::string_view page) {
    std::lock_guard lock(mutex_);
    if (!app_key_)
        return;
    // A second begin for the same page replaces its start time.
    page_starts_.insert_or_assign(std::string(page), lx::Clock::now_seconds());
    append({{"type", "page_begin"}, {"page", page}});
}

void AnalyticsService::end_page(std::string_view page) {
    nlohmann::json line = {{"type", "page_end"}, {"page", page}};
    std::lock_guard lock(mutex_);
    if (!app_key_)
        return;
    if (auto it = page_starts_.find(page); it != page_starts_.end()) {
        // The field holds the seconds between the calls: a begin at 100.0 and an end at 112.5 give
        // 12.5. An end without a begin is written without the field.
        line["seconds"] = lx::Clock::now_seconds() - it->second;
        page_starts_.erase(it);
    }
    append(std::move(line));
}

void AnalyticsService::append(nlohmann::json line) {
    if (!app_key_)
        return;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // The path is recomputed for each line, so every line follows the app home current at its
    // write.
    std::filesystem::path path = log_path();
    if (!lx::FileSystem::create_directories(path.parent_path()))
        return;
    // Lines are short and appended whole under the lock; a lost line is not worth more.
    lx::FileSystem::append_file(path, lx::JsonWriter::write(line) + '\n');
}
