#include "datascreens/videos/WYKVideoApi.h"

#include "gamedata/WSourceSetting.h"

#include "platform/foundation/HttpClient.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

namespace {

constexpr std::string_view kByKeyword = "searches/video/by_keyword.json";
constexpr std::string_view kByTag = "searches/video/by_tag.json";
constexpr std::string_view kByShow = "shows/videos.json";
constexpr std::string_view kShowsByKeyword = "searches/show/by_keyword.json";
constexpr std::string_view kShowsByRelated = "shows/by_related.json";

// A page of twenty videos is a few kilobytes.
constexpr size_t kMaxReplyBytes = 2 * 1024 * 1024;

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
    return std::to_string(lx::Record::integer(params, key).value_or(0));
}

}  // namespace

std::string WYKVideoApi::request_url(std::string_view path, const nlohmann::json& params) {
    std::string url = lx::Url::join(lx::Settings::shared().string(kHostSetting), "v2/");
    url += path;
    url += "?client_id=" + lx::Url::percent_encode(lx::Settings::shared().string(kClientIdSetting));
    const std::string show_id =
        "&show_id=" + lx::Url::percent_encode(lx::Record::string(params, "show_id").value_or(""));
    if (path == kByKeyword || path == kShowsByKeyword)
        url += "&keyword=" + joined(params, "keyword", "%20") + "&unite=0";
    else if (path == kByTag)
        url += "&tag=" + joined(params, "tag", ",");
    else if (path == kByShow)
        url += show_id;
    else if (path == kShowsByRelated)
        return url + show_id;  // one page of related shows: no page or count
    return url + "&page=" + number(params, "page") + "&count=" + number(params, "count");
}

nlohmann::json WYKVideoApi::parse_reply(std::string_view body) {
    auto parsed = lx::JsonReader::parse(body);
    if (!parsed || !parsed->is_object())
        return nlohmann::json::object();
    return std::move(*parsed);
}

bool WYKVideoApi::is_configured() {
    return WSourceSetting::address(kHostSetting) &&
           !lx::Settings::shared().string(kClientIdSetting).empty();
}

std::optional<nlohmann::json> WYKVideoApi::get(std::string_view path,
                                               const nlohmann::json& params) {
    if (!is_configured())
        return std::nullopt;
    lx::HttpOptions options;
    options.max_body_bytes = kMaxReplyBytes;
    auto body = lx::HttpClient::get(request_url(path, params), options).body_if_ok();
    if (!body)
        return std::nullopt;
    return parse_reply(*body);
}

std::optional<nlohmann::json> WYKVideoApi::get_video_by_keywords(const nlohmann::json& params) {
    return get(kByKeyword, params);
}

std::optional<nlohmann::json> WYKVideoApi::get_video_by_tags(const nlohmann::json& params) {
    return get(kByTag, params);
}

std::optional<nlohmann::json> WYKVideoApi::get_video_by_show_id(const nlohmann::json& params) {
    return get(kByShow, params);
}

std::optional<nlohmann::json> WYKVideoApi::get_show_by_keywords(const nlohmann::json& params) {
    return get(kShowsByKeyword, params);
}

std::optional<nlohmann::json> WYKVideoApi::get_show_by_related(const nlohmann::json& params) {
    return get(kShowsByRelated, params);
}
