#pragma once

#include <optional>
#include <string>
#include <string_view>

// The address settings of the outside sources the game data comes from: the official site, the
// news site, the video interface and the content server. A setting that names no service
// (lx::ServiceAddress: empty, or a name reserved for examples) or is not an http(s) address
// counts as not set: nothing is asked of it, and a screen says the source is not set rather
// than 网络错误, so a player can tell a source that is not configured from one that does not
// answer.
class WSourceSetting {
public:
    WSourceSetting() = delete;

    // The setting's address without trailing slashes, or nothing when it is not set.
    static std::optional<std::string> address(std::string_view key);
    // Whether a text names no usable host: no service (lx::ServiceAddress) or not http(s).
    static bool is_placeholder(std::string_view address);
    // An address as it stands, or a path (one leading "/") on the host the setting names;
    // nothing for a path while the setting is not set.
    static std::optional<std::string> resolve(std::string_view key, std::string_view address);

    static constexpr const char* kOfficialSite = "official_site_url";
    static constexpr const char* kNewsSite = "news_site_url";
    static constexpr const char* kVideoApi = "video_api_url";
    static constexpr const char* kVideoClientId = "video_client_id";
    static constexpr const char* kContentServer = "content_server_url";
};
