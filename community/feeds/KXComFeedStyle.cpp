#include "community/feeds/KXComFeedStyle.h"

#include "community/feeds/KXComDolmCardLayout.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Text.h"

using nlohmann::json;

namespace {

constexpr std::string_view kMarker = "json:";
constexpr std::string_view kMarkerAndObject = "json:{\"";

std::optional<json> parse_object(std::string_view text) {
    auto value = lx::JsonReader::parse(text);
    if (value && value->is_object())
        return value;
    return std::nullopt;
}

// A structured post cut short for a list: the complete blocks before the cut, closed again,
// or the title members alone when the cut fell inside the first block.
std::optional<json> repaired(std::string_view body) {
    auto block_end = body.rfind("},");
    if (block_end != std::string_view::npos) {
        std::string kept(body.substr(0, block_end + 1));
        if (auto value = lx::JsonReader::parse(kept + "]}"))
            return value->is_object() ? value : std::nullopt;
        return parse_object(kept + "}");
    }
    auto blocks = body.rfind(",\"blocks");
    if (blocks != std::string_view::npos)
        return parse_object(std::string(body.substr(0, blocks)) + "}");
    return std::nullopt;
}

}  // namespace

std::optional<json> KXComFeedStyle::get_dolm_feed(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    std::string trimmed = lx::Text::trim_whitespace(*text);
    if (!trimmed.starts_with(kMarkerAndObject))
        return std::nullopt;
    std::string_view body = std::string_view(trimmed).substr(kMarker.size());
    if (auto value = lx::JsonReader::parse(body))
        return value->is_object() ? value : std::nullopt;
    return repaired(body);
}

double KXComFeedStyle::get_dolm_heigh(const json& dolm) const {
    return KXComDolmCardLayout::lay_out(dolm, subViewWidth).height();
}
