#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "community/feeds/KXComClickActionDelegate.h"
#include "community/feeds/KXComDolmCardLayout.h"
#include "community/feeds/KXComFeedStyle.h"
#include "community/feeds/KXComMedalRow.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "services/community/CommunityRemoteImageView.h"

namespace lx {
class Button;
class ImageView;
class Label;
class TableView;
class ViewController;
}  // namespace lx
class KXComFeedTapReports;
class KXComGridView;
class KXComMutiStyleTextView;
class KXComMutiTextRun;
class WImageButton;

// The row of one community post: the author's avatar, name and medal, the pinned, elite and
// public marks, the post's rich text or its structured-post card, the forwarded post on a grey
// panel, the place, the picture grid (whose tapped picture opens the full-screen viewer, which
// the delegate presents), the date and a menu bar with counts. It is filled from a
// laid-out KXComFeedStyle and reports every tap to its delegate; only the icons of a card open
// their game-data screen themselves when the delegate does not take the tap. Main thread.
class WAppScreens;
class KXComFeedsTableViewCell : public lx::TableViewCell, public CommunityRemoteImageViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "FeedsTableViewCell";
    // A row the table has for reuse under kReuseIdentifier, or a new one.
    static std::shared_ptr<KXComFeedsTableViewCell> dequeue(lx::TableView& table);
    static constexpr int kFeedCardTag = 9901;
    static constexpr int kOriginCardTag = 9902;

    KXComFeedsTableViewCell();
    const char* class_name() const override { return "KXComFeedsTableViewCell"; }

    // Fills the cell for a row.
    void reloadFeedWithfeedStyle_tableView_cellForRowAtIndexPath(
        const std::shared_ptr<KXComFeedStyle>& style,
        double table_width,
        const lx::IndexPath& index_path);

    std::weak_ptr<KXComClickActionDelegate> delegate;
    // Whose navigation controller receives the game-data screens that card icons open.
    std::weak_ptr<lx::ViewController> parent_vc;
    // Top of the card inside the cell; extra space between the name and the text (the detail
    // screen sets 20).
    double cellBgViewTopEdge = 0;
    double cellSubViewTopEdge = 0;

    const std::shared_ptr<CommunityFeed>& feed() const { return feed_; }
    const std::shared_ptr<KXComFeedStyle>& feedStyle() const { return feedStyle_; }
    const lx::IndexPath& indexPath() const { return indexPath_; }
    int curMedalCount() const { return medals_->curMedalCount(); }

    // Parts, for the owner (the more button's visibility) and for tests.
    const std::shared_ptr<lx::View>& feedBgView() const { return feedBgView_; }
    const std::shared_ptr<lx::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<lx::Label>& topImage() const { return topImage_; }
    const std::shared_ptr<lx::Label>& eletImage() const { return eletImage_; }
    const std::shared_ptr<lx::Label>& publicImage() const { return publicImage_; }
    const std::shared_ptr<KXComMutiStyleTextView>& feedStyleView() const { return feedStyleView_; }
    const std::shared_ptr<KXComMutiStyleTextView>& originFeedStyleView() const {
        return originFeedStyleView_;
    }
    const std::shared_ptr<lx::View>& originFeedBackgroundView() const {
        return originFeedBackgroundView_;
    }
    const std::shared_ptr<lx::View>& locationBgView() const { return locationBgView_; }
    const std::shared_ptr<lx::Label>& locationLabel() const { return locationLabel_; }
    const std::shared_ptr<lx::Label>& locationDistance() const { return locationDistance_; }
    const std::shared_ptr<KXComGridView>& imageGridView() const { return imageGridView_; }
    const std::shared_ptr<lx::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<lx::View>& bottomMenuBgView() const { return bottomMenuBgView_; }
    const std::shared_ptr<lx::Button>& forwardButton() const { return forwardButton_; }
    const std::shared_ptr<lx::Button>& likeButton() const { return likeButton_; }
    const std::shared_ptr<lx::Button>& commentButton() const { return commentButton_; }
    const std::shared_ptr<lx::Button>& moreButton() const { return moreButton_; }
    const std::vector<std::shared_ptr<CommunityRemoteImageView>>& medalViewArray() const {
        return medals_->medalViewArray();
    }

    // Taps, as the cell's gestures and buttons send them.
    void didTapPortrait();
    void clickInTextView_mutiTextRun(KXComMutiStyleTextView& view,
                                     const std::shared_ptr<KXComMutiTextRun>& run);
    void goToFeedDetaiView();
    void tapOnImageGridView();
    void onClicLocation();

    // Card icon taps (and their fallbacks when the delegate does not take them).
    void actionClickHeroName(WImageButton& button);
    void actionClickHero(WImageButton& button);
    void actionClickItem(WImageButton& button);
    void actionClickRune(WImageButton& button);
    void actionClickCopy(WImageButton& button);

    // Medals.
    void layoutMedalViews();
    void imageViewLoadedImage(CommunityRemoteImageView& view) override;

private:
    void awakeFromNib();
    void reloadDetaiViewWithFeedStyle_viewWidth(const std::shared_ptr<KXComFeedStyle>& style,
                                                double width);
    void reloadAvatarImageViewWithFeed(const CommunityFeed& feed);
    void reloadFeedTextViewWithFeed_originHeigt(double y);
    void reloadOriginFeedTextViewWithFeed_originHeigt();
    void reloadGridViewWithFeed_originHeigt_imagesArr_originX(
        double y,
        const std::vector<CommunityImageUrl>& images,
        double x);
    void reloadMenuBgViewWithFeed_originHeigt(const CommunityFeed& feed, double y);
    void hook_text_view(const std::shared_ptr<KXComMutiStyleTextView>& view);
    void add_card(const nlohmann::json& dolm, lx::View& parent, lx::Rect frame, int tag);
    // Chooses the drawer of the post's kind; a kind no card knows leaves the container as is.
    void draw_dolm_view(const nlohmann::json& dolm, lx::View& container);
    // One drawer per kind of card: each lays the post out as its kind in the container's width
    // and adds the card's labels and buttons to the container.
    void _draw_dolm_item_view(const nlohmann::json& dolm, lx::View& container);
    void _draw_dolm_skill_view(const nlohmann::json& dolm, lx::View& container);
    void _draw_dolm_team_view(const nlohmann::json& dolm, lx::View& container);
    void _draw_dolm_rune_view(const nlohmann::json& dolm, lx::View& container);
    void _draw_dolm_playteam_view(const nlohmann::json& dolm, lx::View& container);
    void draw_card(KXComDolmKind kind, const nlohmann::json& dolm, lx::View& container);

    void clickInUrl(const std::string& url);
    void clickInUserWithUserNameString(const std::string& mention);
    void clickInTopicWithTopicNameString(const std::string& mention);
    void turnToUserCenterWithUser(const std::shared_ptr<CommunityUser>& user);
    void goToForwardDetailView();
    void goToFeedDetailView();

    void _customObj_click_hero_key(const std::optional<std::string>& key);
    void _customObj_click_item_key(const std::optional<std::string>& key);
    void _customObj_click_rune_key(const std::optional<std::string>& key);
    void push_game_data_detail(
        const std::function<std::shared_ptr<lx::ViewController>(WAppScreens&)>& make);

    std::shared_ptr<KXComClickActionDelegate> live_delegate() const { return delegate.lock(); }
    KXComFeedTapReports reports();

    std::shared_ptr<CommunityFeed> feed_;
    std::shared_ptr<KXComFeedStyle> feedStyle_;
    lx::IndexPath indexPath_;
    double subViewWidth_ = 0;

    std::shared_ptr<lx::View> feedBgView_;
    std::shared_ptr<CommunityRemoteImageView> portrait_;
    std::shared_ptr<lx::Label> nameLabel_;
    std::shared_ptr<lx::Label> topImage_;
    std::shared_ptr<lx::Label> eletImage_;
    std::shared_ptr<lx::Label> publicImage_;
    std::shared_ptr<KXComMutiStyleTextView> feedStyleView_;
    std::shared_ptr<lx::View> originFeedBackgroundView_;
    std::shared_ptr<KXComMutiStyleTextView> originFeedStyleView_;
    std::shared_ptr<lx::View> locationBgView_;
    std::shared_ptr<lx::Label> locationLabel_;
    std::shared_ptr<lx::Label> locationDistance_;
    std::shared_ptr<KXComGridView> imageGridView_;
    std::shared_ptr<lx::Label> dateLabel_;
    std::shared_ptr<lx::View> bottomMenuBgView_;
    std::shared_ptr<lx::Button> forwardButton_;
    std::shared_ptr<lx::Button> likeButton_;
    std::shared_ptr<lx::Button> commentButton_;
    std::shared_ptr<lx::Button> moreButton_;

    std::unique_ptr<KXComMedalRow> medals_;
};
