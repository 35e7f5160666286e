#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The client of the video site's open interface (version 2, JSON replies): searches for
// videos by keywords ("searches/video/by_keyword.json"), by tags ("searches/video/by_tag.json")
// or by show ("shows/videos.json"), and for shows by keywords ("searches/show/by_keyword.json")
// or related to a show ("shows/by_related.json", which takes the show id alone). Each operation
// takes its parameters ("keyword" or "tag": lists of texts, "show_id": a text, "page" and "count":
// numbers), sends one blocking GET with a 10-second time-out and answers the reply object, or
// nothing when no reply with status 200 came (one over kMaxReplyBytes is cut off and does not
// come either; the video searches say so through `too_large`). A reply that is not a JSON object is
// an empty object. Class operations only; the host and the client id are settings ("video_api_url",
// "video_client_id") with no value built in: while either is not set (is_configured), nothing is
// sent and every operation answers nothing. Never call the operations on the main thread.
class WYKVideoApi {
public:
    WYKVideoApi() = delete;

    // `too_large`, when given, is set to whether the reply was cut off for passing
    // kMaxReplyBytes, so a list can say the reply is too large rather than blame the network.
    static std::optional<nlohmann::json> get_video_by_keywords(const nlohmann::json& params,
                                                               bool* too_large = nullptr);
    static std::optional<nlohmann::json> get_video_by_tags(const nlohmann::json& params,
                                                           bool* too_large = nullptr);
    static std::optional<nlohmann::json> get_video_by_show_id(const nlohmann::json& params,
                                                              bool* too_large = nullptr);
    // Shows rather than videos. Nothing in the application calls these yet; kept for a list of
    // a hero's shows and of the shows like the one playing.
    static std::optional<nlohmann::json> get_show_by_keywords(const nlohmann::json& params);
    static std::optional<nlohmann::json> get_show_by_related(const nlohmann::json& params);

    // A reply as the operations answer it (`object`), telling a reply over kMaxReplyBytes from
    // one that did not come, so a list can say the reply is too large rather than blame the
    // network.
    struct Reply {
        std::optional<nlohmann::json> object;
        bool too_large = false;
    };
    // The request of an operation's path (kVideosByKeyword, ...) and parameters, sent as the
    // operations send it.
    static Reply get_reply(std::string_view path, const nlohmann::json& params);

    static constexpr std::string_view kVideosByKeyword = "searches/video/by_keyword.json";
    static constexpr std::string_view kVideosByTag = "searches/video/by_tag.json";
    static constexpr std::string_view kVideosByShow = "shows/videos.json";
    static constexpr std::string_view kShowsByKeyword = "searches/show/by_keyword.json";
    static constexpr std::string_view kShowsByRelated = "shows/by_related.json";

    // The request address of an operation's path and parameters: the client id, then each
    // parameter in the interface's order, every value percent-encoded on its own (keywords
    // joined by an encoded blank, tags by a plain comma, empty items left out).
    static std::string request_url(std::string_view path, const nlohmann::json& params);
    // The reply object of a body; anything else is an empty object.
    static nlohmann::json parse_reply(std::string_view body);

    // Whether the interface's address (WSourceSetting) and the client id are both set.
    static bool is_configured();

    // A page of twenty videos is a few kilobytes.
    static constexpr std::size_t kMaxReplyBytes = 2 * 1024 * 1024;

    static constexpr const char* kHostSetting = "video_api_url";
    static constexpr const char* kClientIdSetting = "video_client_id";
};
