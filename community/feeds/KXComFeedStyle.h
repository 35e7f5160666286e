#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "community/feeds/KXComMutiText.h"
#include "services/community/CommunityFeed.h"

// The layout model of one feed row, computed once from a post and the list's width: the rich
// texts of the post and of the forwarded box, the structured posts of both, the images and
// place to show, the grid's height, the date text and the row height. The cell places its
// parts from it without measuring again. Display texts for deleted posts live here only: the
// client's records are never written. Main thread.
class KXComFeedStyle {
public:
    // A list-mode style (content column at 60, width - 89 wide), not yet laid out.
    static std::shared_ptr<KXComFeedStyle> initWithFeed_viewWidth(
        const std::shared_ptr<CommunityFeed>& feed,
        float view_width);
    // A detail-mode style (content column at 10, width - 20 wide), not yet laid out.
    static std::shared_ptr<KXComFeedStyle> initWithDetailFeed_viewWidth(
        const std::shared_ptr<CommunityFeed>& feed,
        float view_width);
    // A list-mode style laid out for the post.
    static std::shared_ptr<KXComFeedStyle> feedStyleWithFeed_viewWidth(
        const std::shared_ptr<CommunityFeed>& feed,
        float view_width);

    KXComFeedStyle(float view_width, bool detail);

    // Lays the row out for the post; may run again on the same style.
    void resetWithFeed(const std::shared_ptr<CommunityFeed>& feed);
    // The detail screen shows the whole text (no cut to 300 characters); set before a reset.
    void setIsDisplayAllContent(bool display_all) { isDisplayAllContent_ = display_all; }

    // The structured post ("json:" and an object) that a post text carries, or nothing. A text
    // cut short inside its blocks is read back with the complete blocks before the cut.
    static std::optional<nlohmann::json> get_dolm_feed(const std::optional<std::string>& text);
    // The height of a structured post's card in the row's content width: the measure of the
    // post's kind below, or 100 for a kind no card knows.
    double get_dolm_heigh(const nlohmann::json& dolm) const;
    // One measure per kind of card, each measuring the post as that kind.
    double _get_dolm_item_heigh(const nlohmann::json& dolm) const;
    double _get_dolm_skill_heigh(const nlohmann::json& dolm) const;
    double _get_dolm_team_heigh(const nlohmann::json& dolm) const;
    double _get_dolm_rune_heigh(const nlohmann::json& dolm) const;
    double _get_dolm_playteam_heigh(const nlohmann::json& dolm) const;

    // Texts longer than this many composed characters are cut in lists.
    static constexpr std::size_t kListTextLimit = 300;
    static constexpr const char* kDeletedContentText = "该内容已被删除";
    static constexpr const char* kShareImageText = "分享图片";

    const std::shared_ptr<CommunityFeed>& feed() const { return feed_; }
    const std::shared_ptr<CommunityFeed>& originFeed() const { return originFeed_; }
    const std::shared_ptr<KXComMutiText>& feedStyleTextModel() const { return feedStyleTextModel_; }
    const std::shared_ptr<KXComMutiText>& originFeedStyleTextModel() const {
        return originFeedStyleTextModel_;
    }
    const std::optional<nlohmann::json>& dic_dolm_feed() const { return dic_dolm_feed_; }
    const std::optional<nlohmann::json>& dic_dolm_feed_org() const { return dic_dolm_feed_org_; }
    const std::vector<CommunityImageUrl>& imageModels() const { return imageModels_; }
    const std::shared_ptr<CommunityLocation>& locationModel() const { return locationModel_; }
    double imageGridViewOriginX() const { return imageGridViewOriginX_; }
    double imagesViewHeight() const { return imagesViewHeight_; }
    double subViewOriginX() const { return subViewOriginX_; }
    double subViewDeltalWidth() const { return subViewDeltalWidth_; }
    double subViewWidth() const { return subViewWidth_; }
    double nameLabelWidth() const { return nameLabelWidth_; }
    bool isShowTopIamge() const { return isShowTopIamge_; }
    bool isDisplayAllContent() const { return isDisplayAllContent_; }
    bool isDetailFeed() const { return isDetailFeed_; }
    const std::string& dateString() const { return dateString_; }
    float totalHeight() const { return totalHeight_; }

private:
    std::string shown_text(const std::string& text) const;
    std::shared_ptr<KXComMutiText> text_model(const std::string& text,
                                              const KXComMutiText::CheckWords& words,
                                              bool forwarded) const;
    // The line of the forwarded box.
    std::string origin_line(bool post_deleted, bool origin_deleted) const;

    std::shared_ptr<CommunityFeed> feed_;
    std::shared_ptr<CommunityFeed> originFeed_;
    std::shared_ptr<KXComMutiText> feedStyleTextModel_;
    std::shared_ptr<KXComMutiText> originFeedStyleTextModel_;
    std::optional<nlohmann::json> dic_dolm_feed_;
    std::optional<nlohmann::json> dic_dolm_feed_org_;
    std::vector<CommunityImageUrl> imageModels_;
    std::shared_ptr<CommunityLocation> locationModel_;
    double imageGridViewOriginX_ = 0;
    double imagesViewHeight_ = 0;
    double subViewOriginX_ = 0;
    double subViewDeltalWidth_ = 0;
    double subViewWidth_ = 0;
    double nameLabelWidth_ = 0;
    bool isShowTopIamge_ = false;
    bool isDisplayAllContent_ = false;
    bool isDetailFeed_ = false;
    std::string dateString_;
    float totalHeight_ = 0;
};
