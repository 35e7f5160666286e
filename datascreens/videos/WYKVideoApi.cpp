/*
 * Builds the request addresses of the video interface, sends one capped GET per operation, and
 * turns the body into a reply object. Each public operation goes through get_reply, which does
 * nothing until is_configured holds, then calls request_url and parse_reply. The anonymous helpers
 * encode list and number parameters and copy the too_large flag out to the video searches.
 */
#include "datascreens/videos/WYKVideoApi.h"

#include "gamedata/WSourceSetting.h"

#include "platform/foundation/HttpClient.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

namespace {

std::optional<nlohmann::json> answer(WYKVideoApi::Reply reply, bool* too_large) {
    // The flag is written only when the caller passed somewhere to put it.
    if (too_large)
        *too_large = reply.too_large;
    return std::move(reply.object);
}

// The words of a list parameter, each encoded, joined by the separator; empty words add
// nothing, so no separator leads or trails.
std::string joined(const nlohmann::json& params, const char* key, std::string_view separator) {
    std::string text;
    const nlohmann::json* words = lx::Record::array(params, key);
    if (!words)
        return text;
    for (const auto& word : *words) {
        if (!word.is_string() || word.get_ref<const std::string&>().empty())
            continue;
        if (!text.empty())
            text += separator;
        text += lx::Url::percent_encode(word.get_ref<const std::string&>());
    }
    return text;
}

std::string number(const nlohmann::json& params, const char* key) {
    // A missing or non-integer value is sent as 0.
    return std::to_string(lx::Record::integer(params, key).value_or(0));
}

}  // namespace

std::string WYKVideoApi::request_url(std::string_view path, const nlohmann::json& params) {
    std::string url = lx::Url::join(lx::Settings::shared().string(kHostSetting), "v2/");
    url += path;
    url += "?client_id=" + lx::Url::percent_encode(lx::Settings::shared().string(kClientIdSetting));
    // Built before the branch because two paths share it.
    const std::string show_id =
        "&show_id=" + lx::Url::percent_encode(lx::Record::string(params, "show_id").value_or(""));
    // Example: kVideosByTag with tag ["x", "y"], page 2 and count 20 ends in
    // "?client_id=…&tag=x,y&page=2&count=20". Any other path gets only the client id plus page and
    // count.
    if (path == kVideosByKeyword || path == kShowsByKeyword)
        url += "&keyword=" + joined(params, "keyword", "%20") + "&unite=0";
    else if (path == kVideosByTag)
        url += "&tag=" + joined(params, "tag", ",");
    else if (path == kVideosByShow)
        url += show_id;
    else if (path == kShowsByRelated)
        return url + show_id;  // one page of related shows: no page or count
    return url + "&page=" + number(params, "page") + "&count=" + number(params, "count");
}

nlohmann::json WYKVideoApi::parse_reply(std::string_view body) {
    auto parsed = lx::JsonReader::parse(body);
    // An unparsable body or a top-level array or value becomes {}, so a reply with status 200
    // always answers an object.
    if (!parsed || !parsed->is_object())
        return nlohmann::json::object();
    return std::move(*parsed);
}

bool WYKVideoApi::is_configured() {
    // Both settings must be present. An empty client id counts as not set.
    return WSourceSetting::address(kHostSetting) &&
           !lx::Settings::shared().string(kClientIdSetting).empty();
}

WYKVideoApi::Reply WYKVideoApi::get_reply(std::string_view path, const nlohmann::json& params) {
    if (!is_configured())
        return {};
    lx::HttpOptions options;
    options.max_body_bytes = kMaxReplyBytes;
    auto result = lx::HttpClient::get(request_url(path, params), options);
    // Only the HTTP client's own TooLarge error counts. Every other failure is reported as a
    // missing reply.
    const bool too_large = result.error.domain == lx::HttpClient::error_domain &&
                           result.error.code == lx::HttpClient::TooLarge;
    auto body = std::move(result).body_if_ok();
    if (!body)
        return {std::nullopt, too_large};
    return {parse_reply(*body)};
}

std::optional<nlohmann::json> WYKVideoApi::get_video_by_keywords(const nlohmann::json& params,
                                                                 bool* too_large) {
    return answer(get_reply(kVideosByKeyword, params), too_large);
}

std::optional<nlohmann::json> WYKVideoApi::get_video_by_tags(const nlohmann::json& params,
                                                             bool* too_large) {
    return answer(get_reply(kVideosByTag, params), too_large);
}

std::optional<nlohmann::json> WYKVideoApi::get_video_by_show_id(const nlohmann::json& params,
                                                                bool* too_large) {
    return answer(get_reply(kVideosByShow, params), too_large);
}

std::optional<nlohmann::json> WYKVideoApi::get_show_by_keywords(const nlohmann::json& params) {
    // The show operations drop the too_large flag: for them, an oversized reply and a missing one
    // both answer nothing.
    return get_reply(kShowsByKeyword, params).object;
}

std::optional<nlohmann::json> WYKVideoApi::get_show_by_related(const nlohmann::json& params) {
    return get_reply(kShowsByRelated, params).object;
}
