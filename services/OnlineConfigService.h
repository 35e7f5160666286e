#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The online configuration: text values by key that the makers tune remotely. A check fetches
// one JSON object from the address in the setting "online_config_url" (with the app key as the
// query value "appkey"), or, when no address is set (the default, or an address that names no
// service, lx::ServiceAddress), reads the configuration bundled with the application, so the
// app works offline. The values of the last good check are
// kept in the app home and serve reads until the next check completes, also across launches;
// before any check has ever completed, reads answer from the bundled configuration.
//
// A completed check replaces the values and posts "OnlineConfigDidFinishedNotification" on the
// main queue. A check that fails (no reply, a status other than 200, a reply that is not of the
// configuration's form) changes nothing and posts nothing. Thread-safe.
class OnlineConfigService {
public:
    static constexpr const char* did_finish_notification = "OnlineConfigDidFinishedNotification";
    static constexpr const char* url_setting = "online_config_url";
    // The bundled configuration is about 2 KB; its free texts (notices, change logs) may grow,
    // and labels cut them to what they show. A larger reply is refused before it is read.
    static constexpr size_t max_reply_bytes = 1024 * 1024;

    static OnlineConfigService& shared();

    OnlineConfigService() = default;
    OnlineConfigService(const OnlineConfigService&) = delete;
    OnlineConfigService& operator=(const OnlineConfigService&) = delete;

    // Starts one check on the blocking lane and returns at once.
    void refresh(std::string app_key);
    // Runs one check on the calling thread (never the main one); answers whether it completed.
    bool check_now(const std::string& app_key);

    // The value under the key as the configuration holds it, or nothing.
    std::optional<nlohmann::json> value_for_key(std::string_view key);

    // Where the kept values live in the current app home.
    static std::filesystem::path store_path();

    // The configuration's form: an object of texts that carries at least one of the
    // configuration's keys (those starting "ios_" or "detail_", "update_list_info",
    // "log_change"). An error reply such as {"error":"503","message":"busy"} is not one, texts
    // or not.
    static bool is_configuration(const nlohmann::json& values);

private:
    std::optional<std::string> fetch(const std::string& app_key) const;
    void adopt(nlohmann::json values);
    // Runs with mutex_ held.
    void reload_if_home_changed();

    std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    uint64_t loaded_generation_ = 0;
    bool loaded_ = false;
};
