/*
 * Reads the embedded backend's settings from lx::Settings when it opens. Each field takes its
 * setting when one is given and otherwise keeps the default set in the struct. Small helpers read
 * text, positive numbers, semicolon lists and server addresses, and each falls back when the text
 * is empty or malformed.
 */
#include "services/community/backend/CommunityBackendConfig.h"

#include <cstdlib>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/ServiceAddress.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace {

std::string setting(const char* key) {
    return lx::Settings::shared().string(key);
}

// A server's address; empty when the setting names none (lx::ServiceAddress).
std::string address_setting(const char* key) {
    return lx::ServiceAddress::from_setting(key).value_or("");
}

// Only whole decimal text for a positive value is taken. For example, "2000" gives 2000, while
// "2000ms", "0", "-5" or an empty setting keep `fallback`.
template <typename Number>
Number number_setting(const char* key, Number fallback) {
    const std::string text = setting(key);
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' && value > 0 ? static_cast<Number>(value) : fallback;
}

// Items are split on ';' and empty ones are dropped, so "a;;b;" gives two items.
std::vector<std::string> list_setting(const char* key) {
    std::vector<std::string> items;
    for (auto& item : lx::Text::split(setting(key), ";")) {
        if (!item.empty())
            items.push_back(item);
    }
    return items;
}

}  // namespace

CommunityBackendConfig CommunityBackendConfig::from_settings() {
    CommunityBackendConfig config;
    config.app_key = setting("analytics_phone_app_key");
    config.app_secret = setting("community_app_secret");
    config.share_host = setting("community_share_host");
    if (config.share_host.empty())
        config.share_host = "https://community.lingxi.example";
    // These two stay on unless the setting is exactly "0". The two flags below turn on only for
    // exactly "1".
    config.community_open = setting("community_open") != "0";
    config.seed = setting("community_seed") != "0";
    config.visitor_reads_feeds = setting("community_visitor_reads_feeds") == "1";
    config.guest_mode = setting("community_guest_mode") == "1" ? 1 : 0;
    config.max_feed_length = number_setting("community_max_feed_length", config.max_feed_length);
    config.max_comment_length =
        number_setting("community_max_comment_length", config.max_comment_length);
    config.max_message_length =
        number_setting("community_max_message_length", config.max_message_length);
    config.scrypt_n = number_setting("community_scrypt_n", config.scrypt_n);
    config.sensitive_words = list_setting("community_sensitive_words");
    config.blocked_installs = list_setting("community_blocked_installs");
    config.token_verify_url = address_setting("community_token_verify_url");
    // The outbox path is always under the app's home folder and is not read from a setting.
    config.mail_outbox = lx::AppPaths::home() / "community" / "outbox";
    config.mail_url = address_setting("community_mail_url");
    config.mail_user = setting("community_mail_user");
    config.mail_password = setting("community_mail_password");
    // The built-in sender is kept unless the setting is non-empty.
    if (!setting("community_mail_from").empty())
        config.mail_from = setting("community_mail_from");
    // The location must have exactly two comma-separated parts, otherwise the default coordinates
    // stay. atof reads unparseable text as 0.
    auto location = lx::Text::split(setting("community_default_location"), ",");
    if (location.size() == 2) {
        config.default_lat = std::atof(location[0].c_str());
        config.default_lon = std::atof(location[1].c_str());
    }
    return config;
}
