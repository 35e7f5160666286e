/*
 * Keeps the online configuration, a JSON object of string values, in memory and in a file under
 * the library directory. refresh() runs check_now() on the blocking queue. fetch() gets the reply
 * from the configured address, or the bundled file when none is set. A reply that passes
 * is_configuration() is adopted, written to the store and announced on the main queue.
 * value_for_key() reloads from the store, falling back to the bundled file, whenever the app
 * home's generation has changed.
 */
#include "services/OnlineConfigService.h"

#include <algorithm>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ServiceAddress.h"
#include "platform/foundation/Url.h"

namespace {

// Both files hold a configuration as a reply brings one, so neither is larger than a reply may
// be; the kept one is a reply written again, which is never longer.
std::optional<std::string> bundled_configuration() {
    return lx::FileSystem::read_file(lx::AppPaths::resource_dir() / "online_config.json",
                                     OnlineConfigService::max_reply_bytes);
}

std::optional<nlohmann::json> read_configuration(const std::optional<std::string>& text) {
    // Text that is missing or is not JSON gives nothing, as does JSON that fails is_configuration.
    auto values = text ? lx::JsonReader::parse(*text) : std::nullopt;
    if (!values || !OnlineConfigService::is_configuration(*values))
        return std::nullopt;
    return values;
}

}  // namespace

OnlineConfigService& OnlineConfigService::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* service = new OnlineConfigService();
    return *service;
}

std::filesystem::path OnlineConfigService::store_path() {
    return lx::AppPaths::library() / "online_config.json";
}

void OnlineConfigService::refresh(std::string app_key) {
    // For the shared instance, which is never destroyed, the captured this stays valid.
    lx::DispatchQueue::blocking()->async(
        [this, app_key = std::move(app_key)] { check_now(app_key); });
}

std::optional<nlohmann::json> OnlineConfigService::value_for_key(std::string_view key) {
    std::lock_guard lock(mutex_);
    reload_if_home_changed();
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return *it;
}

bool OnlineConfigService::check_now(const std::string& app_key) {
    auto values = read_configuration(fetch(app_key));
    // Any failure leaves the current values as they are and posts nothing.
    if (!values)
        return false;
    adopt(std::move(*values));
    lx::DispatchQueue::main()->async(
        [] { lx::NotificationCenter::default_center().post(did_finish_notification); });
    return true;
}

bool OnlineConfigService::is_configuration(const nlohmann::json& values) {
    if (!values.is_object())
        return false;
    bool has_key = false;
    for (const auto& [key, value] : values.items()) {
        if (!value.is_string())
            return false;
        // For example, {"ios_a": "1", "other": "2"} passes. {"ios_a": 1} fails on the number, and
        // {} or {"other": "x"} fail for want of a known key.
        has_key = has_key || key.starts_with("ios_") || key.starts_with("detail_") ||
                  key == "update_list_info" || key == "log_change";
    }
    return has_key;
}

std::optional<std::string> OnlineConfigService::fetch(const std::string& app_key) const {
    auto address = lx::ServiceAddress::from_setting(url_setting);
    // With no address set, the bundled file is adopted as if fetched and then written to the
    // store.
    if (!address)
        return bundled_configuration();
    std::string url = *address;
    char separator = url.find('?') == std::string::npos ? '?' : '&';
    url += separator + lx::Url::build_query({{"appkey", app_key}});
    lx::HttpOptions options;
    options.max_body_bytes = max_reply_bytes;
    return lx::HttpClient::get(url, options).body_if_ok();
}

void OnlineConfigService::adopt(nlohmann::json values) {
    std::lock_guard lock(mutex_);
    // The generation is brought up to date first, so the next value_for_key does not reload the
    // store over the values adopted here.
    reload_if_home_changed();
    values_ = std::move(values);
    std::filesystem::path path = store_path();
    // A value that cannot be kept still serves this run; the next check writes it again.
    if (lx::FileSystem::create_directories(path.parent_path()))
        lx::FileSystem::write_file_atomic(path, lx::JsonWriter::write(values_));
}

void OnlineConfigService::reload_if_home_changed() {
    uint64_t generation = lx::AppPaths::home_generation();
    // This also runs on the first call, when nothing has been loaded yet.
    if (loaded_ && generation == loaded_generation_)
        return;
    loaded_ = true;
    loaded_generation_ = generation;
    // Writes cut short by a killed process left their temporary files beside the values.
    lx::FileSystem::remove_stale_temp_files(store_path().parent_path());
    auto kept = read_configuration(lx::FileSystem::read_file(store_path(), max_reply_bytes));
    if (!kept)
        kept = read_configuration(bundled_configuration());
    // With neither file usable, every key reads as missing.
    values_ = kept ? std::move(*kept) : nlohmann::json::object();
}
