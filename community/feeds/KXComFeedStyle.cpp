/*
 * Works out, for one post in a list or detail row, the column geometry and the total row height,
 * together with the text models, structured card, picture list and location that the row draws.
 * The constructor fixes widths from the view width and the mode. resetWithFeed clears every
 * derived value and rebuilds them from the feed in one pass, adding height for the post's content,
 * any forwarded box, the location and the picture grid. Structured cards are posts whose trimmed
 * text starts with the json marker and an object. get_dolm_feed parses them, repairing a cut-short
 * body, and get_dolm_heigh asks KXComDolmCardLayout for their height.
 */
#include "community/feeds/KXComFeedStyle.h"

#include <cfloat>
#include <utility>

#include "community/feeds/KXComDolmCardLayout.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Text.h"

using nlohmann::json;

namespace {

// A card must start with kMarkerAndObject, but only kMarker is stripped, so the parser sees the
// body from its opening brace.
constexpr std::string_view kMarker = "json:";
constexpr std::string_view kMarkerAndObject = "json:{\"";

// Answers only JSON objects; arrays, scalars and parse failures all give nullopt.
std::optional<json> parse_object(std::string_view text) {
    auto value = lx::JsonReader::parse(text);
    if (value && value->is_object())
        return value;
    return std::nullopt;
}

// A structured post cut short for a list: the complete blocks before the cut, closed again,
// or the title members alone when the cut fell inside the first block.
std::optional<json> repaired(std::string_view body) {
    // Example: in {"t":"a","blocks":[{"x":1},{"x, the last "}," follows {"x":1}. That leaves
    // {"t":"a","blocks":[{"x":1}, and "]}" closes it. If that fails to parse, the kept part plus a
    // single "}" is tried instead.
    auto block_end = body.rfind("},");
    if (block_end != std::string_view::npos) {
        std::string kept(body.substr(0, block_end + 1));
        if (auto value = lx::JsonReader::parse(kept + "]}"))
            return value->is_object() ? value : std::nullopt;
        return parse_object(kept + "}");
    }
    // With no complete block, everything before ,"blocks is closed with "}":
    // {"t":"a","blocks":[{"x becomes {"t":"a"}.
    auto blocks = body.rfind(",\"blocks");
    if (blocks != std::string_view::npos)
        return parse_object(std::string(body.substr(0, blocks)) + "}");
    return std::nullopt;
}

// List rows start their column after the avatar at 60, and detail rows at 10; kLineSpace is the
// text models' line spacing.
constexpr double kListColumnX = 60;
constexpr double kDetailColumnX = 10;
constexpr double kLineSpace = 4;
constexpr int kDeletedStatus = CommunityFeed::DeletedByAuthor;

// Any status at or above DeletedByAuthor counts as deleted.
bool is_deleted(const CommunityFeed& feed) {
    return feed.status >= kDeletedStatus;
}

// "#topic#" for each topic, then "@user" for each mentioned user.
KXComMutiText::CheckWords check_words(const CommunityFeed& feed) {
    // Null topics and users are skipped; the words are handed to the text model to be picked out.
    KXComMutiText::CheckWords words;
    for (const auto& topic : feed.topics)
        if (topic)
            words.push_back("#" + topic->name + "#");
    for (const auto& user : feed.related_user)
        if (user)
            words.push_back("@" + user->name);
    return words;
}

}  // namespace

// Both initialisers ignore the feed and fix only the geometry. feedStyleWithFeed_viewWidth is the
// maker that also fills from the feed, and it always uses list mode.
std::shared_ptr<KXComFeedStyle> KXComFeedStyle::initWithFeed_viewWidth(
    const std::shared_ptr<CommunityFeed>&,
    float view_width) {
    return std::make_shared<KXComFeedStyle>(view_width, false);
}

std::shared_ptr<KXComFeedStyle> KXComFeedStyle::initWithDetailFeed_viewWidth(
    const std::shared_ptr<CommunityFeed>&,
    float view_width) {
    return std::make_shared<KXComFeedStyle>(view_width, true);
}

std::shared_ptr<KXComFeedStyle> KXComFeedStyle::feedStyleWithFeed_viewWidth(
    const std::shared_ptr<CommunityFeed>& feed,
    float view_width) {
    auto style = initWithFeed_viewWidth(feed, view_width);
    style->resetWithFeed(feed);
    return style;
}

// For a 375-point list row: x 60, name width 375 − 60 − 30 = 285, text width 375 − 60 − 10 − 19 =
// 286. A detail row gives x 10, name width 335 and text width 355.
KXComFeedStyle::KXComFeedStyle(float view_width, bool detail) : isDetailFeed_(detail) {
    if (detail) {
        subViewDeltalWidth_ = kDetailColumnX;
        subViewOriginX_ = kDetailColumnX;
        nameLabelWidth_ = view_width - kDetailColumnX - 30;
        subViewWidth_ = view_width - 2 * kDetailColumnX;
    } else {
        subViewDeltalWidth_ = kListColumnX;
        subViewOriginX_ = kListColumnX;
        nameLabelWidth_ = view_width - subViewOriginX_ - 30;
        subViewWidth_ = view_width - subViewDeltalWidth_ - 10 - 19;
    }
}

// Text longer than kListTextLimit, measured with getStringLengthWithString, is cut by
// composed_prefix, unless the whole content is to be shown.
std::string KXComFeedStyle::shown_text(const std::string& text) const {
    if (isDisplayAllContent_ ||
        std::cmp_less_equal(KXComTools::getStringLengthWithString(text), kListTextLimit))
        return text;
    return lx::Text::composed_prefix(text, kListTextLimit);
}

// Forwarded text is 10 points narrower, one point smaller and a lighter grey. The height is left
// unbounded so textSize reports the laid-out height.
std::shared_ptr<KXComMutiText> KXComFeedStyle::text_model(const std::string& text,
                                                          const KXComMutiText::CheckWords& words,
                                                          bool forwarded) const {
    double width = forwarded ? subViewWidth_ - 10 : subViewWidth_;
    return KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
        {width, FLT_MAX}, KXComResources::font(forwarded ? 14 : 15), text, kLineSpace, words,
        KXComTools::colorWithHexString(forwarded ? "#7D7D7D" : "#666666"));
}

// Needs originFeed_ to be set. A structured original shows only "@author:" with an ASCII colon. A
// deleted post shows the deleted text alone. Otherwise the line is "@author：" with a full-width
// colon, followed by the text, the deleted text, or kShareImageText when the text is present but
// empty and there are images.
std::string KXComFeedStyle::origin_line(bool post_deleted, bool origin_deleted) const {
    const CommunityFeed& origin = *originFeed_;
    std::string author = origin.creator ? origin.creator->name : "";
    if (dic_dolm_feed_org_)
        return "@" + author + ":";
    if (post_deleted)
        return kDeletedContentText;
    std::string text = origin_deleted ? kDeletedContentText : origin.text.value_or("");
    if (!origin_deleted && origin.text && origin.text->empty() && !origin.image_urls.empty())
        text = kShareImageText;
    return "@" + author + "：" + text;
}

// Every derived field is reset first, so a reused style never keeps the previous post's models; a
// null feed leaves a height of 0 and no date.
void KXComFeedStyle::resetWithFeed(const std::shared_ptr<CommunityFeed>& feed) {
    feed_ = feed;
    originFeed_ = nullptr;
    feedStyleTextModel_ = nullptr;
    originFeedStyleTextModel_ = nullptr;
    dic_dolm_feed_.reset();
    dic_dolm_feed_org_.reset();
    imageModels_.clear();
    locationModel_ = nullptr;
    imageGridViewOriginX_ = 0;
    imagesViewHeight_ = 0;
    if (!feed) {
        totalHeight_ = 0;
        dateString_.clear();
        return;
    }
    isShowTopIamge_ = feed->is_topType != 0;
    const bool post_deleted = is_deleted(*feed);

    // The post's own content: a card, or its rich text.
    double content_height = 0;
    if (feed->text && !post_deleted) {
        std::string shown = shown_text(*feed->text);
        dic_dolm_feed_ = get_dolm_feed(shown);
        if (dic_dolm_feed_) {
            content_height = get_dolm_heigh(*dic_dolm_feed_);
        } else {
            feedStyleTextModel_ = text_model(shown, check_words(*feed), false);
            lx::Size size = feedStyleTextModel_->textSize();
            content_height = size.height;
            // The whole of a long post gets some room below it; the row keeps the text's height.
            if (isDisplayAllContent_ &&
                std::cmp_greater(KXComTools::getStringLengthWithString(*feed->text),
                                 kListTextLimit))
                feedStyleTextModel_->setTextSize({size.width, size.height + 10});
        }
    }
    float height = float(45 + content_height);

    // A deleted post shows as its own forwarded box, without pictures.
    originFeed_ = post_deleted ? feed : feed->origin_feed;
    height += 10;

    if (originFeed_) {
        const CommunityFeed& origin = *originFeed_;
        // An original counts as deleted here only when the post itself is not deleted; a deleted
        // post fills the box with its own deleted line.
        const bool origin_deleted = !post_deleted && is_deleted(origin);
        if (!post_deleted && !origin_deleted) {
            dic_dolm_feed_org_ = get_dolm_feed(origin.text);
            if (dic_dolm_feed_org_)
                height += float(get_dolm_heigh(*dic_dolm_feed_org_));
        }
        KXComMutiText::CheckWords words = check_words(origin);
        // The original's author is added so the "@author" prefix is picked out too; 11 points pad
        // the box.
        if (origin.creator)
            words.push_back("@" + origin.creator->name);
        originFeedStyleTextModel_ =
            text_model(shown_text(origin_line(post_deleted, origin_deleted)), words, true);
        height += float(originFeedStyleTextModel_->textSize().height + 11);
        if (origin.location)
            locationModel_ = origin.locationModel();
        // The original's pictures show only when neither post is deleted. The grid is inset 5
        // points inside the box, and a non-empty grid adds 4 points.
        if (!post_deleted && !origin_deleted)
            imageModels_ = origin.image_urls;
        imageGridViewOriginX_ = 5;
        if (!imageModels_.empty())
            height += 4;
    } else {
        if (feed->location)
            locationModel_ = feed->locationModel();
        imageGridViewOriginX_ = 0;
        imageModels_ = feed->image_urls;
        // A post showing both its own pictures and a location saves 4 points.
        if (!imageModels_.empty() && locationModel_)
            height -= 4;
    }

    // A location line adds 21 points plus a 10-point gap.
    if (locationModel_)
        height += 21 + 10;

    // The grid has rows of three. With subViewWidth_ 286 and inset 0, each side is (286 − 4) / 3 =
    // 94. One to three pictures give 94; four to six add 96 for 190; seven or more add another 96
    // for 286. The inset is added once.
    if (!imageModels_.empty()) {
        double side = (subViewWidth_ - 2 * imageGridViewOriginX_ - 4) / 3;
        double grid = side + imageGridViewOriginX_;
        if (imageModels_.size() >= 4)
            grid += side + 2;
        if (imageModels_.size() >= 7)
            grid += side + 2;
        imagesViewHeight_ = grid;
        height += float(grid);
    } else {
        // With no pictures, the 10 points added after the content are taken back.
        height -= 10;
    }

    // Plain text post 40 points high with no pictures or location: 45 + 40 = 85, +10 = 95, −10 =
    // 85, +45 = 130.
    totalHeight_ = height + 45;
    dateString_ = timeTextFromDateString(feed->create_time);
}

// Only text that, once trimmed, starts with json:{" counts as a card. A body that parses but is
// not an object gives nullopt with no repair; only a failed parse tries repaired.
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

// Each known kind goes to its own helper; an unknown kind is laid out as None. Every path lays the
// card out at subViewWidth_ and takes its height.
double KXComFeedStyle::get_dolm_heigh(const json& dolm) const {
    switch (KXComDolmCardLayout::kind_of(dolm)) {
        case KXComDolmKind::ItemBuild:
            return _get_dolm_item_heigh(dolm);
        case KXComDolmKind::SkillCombo:
            return _get_dolm_skill_heigh(dolm);
        case KXComDolmKind::RunePage:
            return _get_dolm_rune_heigh(dolm);
        case KXComDolmKind::PlayTeam:
            return _get_dolm_playteam_heigh(dolm);
        case KXComDolmKind::Lineup:
            return _get_dolm_team_heigh(dolm);
        case KXComDolmKind::None:
            break;
    }
    return KXComDolmCardLayout::lay_out_as(KXComDolmKind::None, dolm, subViewWidth_).height();
}

// The five helpers differ only in the kind they pass to lay_out_as.
double KXComFeedStyle::_get_dolm_item_heigh(const json& dolm) const {
    return KXComDolmCardLayout::lay_out_as(KXComDolmKind::ItemBuild, dolm, subViewWidth_).height();
}

double KXComFeedStyle::_get_dolm_skill_heigh(const json& dolm) const {
    return KXComDolmCardLayout::lay_out_as(KXComDolmKind::SkillCombo, dolm, subViewWidth_).height();
}

double KXComFeedStyle::_get_dolm_team_heigh(const json& dolm) const {
    return KXComDolmCardLayout::lay_out_as(KXComDolmKind::Lineup, dolm, subViewWidth_).height();
}

double KXComFeedStyle::_get_dolm_rune_heigh(const json& dolm) const {
    return KXComDolmCardLayout::lay_out_as(KXComDolmKind::RunePage, dolm, subViewWidth_).height();
}

double KXComFeedStyle::_get_dolm_playteam_heigh(const json& dolm) const {
    return KXComDolmCardLayout::lay_out_as(KXComDolmKind::PlayTeam, dolm, subViewWidth_).height();
}
