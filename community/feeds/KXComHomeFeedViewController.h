#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/foundation/KXComViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/TextFieldDelegate.h"

namespace lx {
class Button;
class View;
}  // namespace lx
class CommunityFeed;
class KXComFeedTableViewController;
class KXComFocusFeedTableViewController;
class KXComHotFeedMenuViewController;
class KXComHorizonCollectionCell;
class KXComHorizonCollectionView;
struct KXComHorizonCollectionViewDelegate;
class KXComNavigationController;
class KXComSearchBar;
class KXComSegmentedControl;
class KXComTopicsTableViewController;

// The community's home: a strip of four tabs (hot, recommended, followed, topics) and a find
// button with an unread dot in the navigation bar, a search bar under it, and one child list per
// tab, the hot tab with a day-range selector above its list. The strip and the find button are
// in the shared navigation bar only while the screen is visible. The lists follow logins,
// logouts, created and deleted posts; the dot follows the session's unread counts. Main thread
// only.
class KXComHomeFeedViewController : public KXComViewController, public lx::TextFieldDelegate {
public:
    enum Tab : int { HotTab = 0, RecommendTab = 1, FollowingTab = 2, TopicTab = 3 };
    static constexpr int kTabCount = 4;
    static constexpr int kListCount = 20;
    // The hot tab's day ranges, by selector index; the last one at start.
    static constexpr std::array<const char*, 4> kDayRanges = {"1天内", "3天内", "7天内", "30天内"};
    static constexpr int kStartDayRange = 3;
    static constexpr double kSelectorY = 8;
    static constexpr double kSelectorHeight = 27;
    static constexpr double kSearchBarHeight = 44;
    static constexpr double kFindButtonSide = 44;
    // The find button's fade-in and the search screen's slide.
    static constexpr double kAnimationDuration = 0.3;
    static constexpr const char* kUpdatedTip = "数据已更新";

    KXComHomeFeedViewController() = default;
    ~KXComHomeFeedViewController() override;
    const char* class_name() const override { return "KXComHomeFeedViewController"; }

    const std::shared_ptr<KXComSearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<KXComHorizonCollectionView>& menuView() const { return menuView_; }
    const std::shared_ptr<lx::Button>& findButton() const { return findButton_; }
    const std::shared_ptr<lx::View>& itemNoticeView() const { return itemNoticeView_; }
    const std::shared_ptr<KXComSegmentedControl>& segmentControl() const { return segmentControl_; }
    lx::Point originOffset() const { return originOffset_; }
    double searchBarOriginY() const { return searchBarOriginY_; }

    // The child lists; each is the child at its tab's index.
    const std::shared_ptr<KXComHotFeedMenuViewController>& hotFeeds() const { return hot_; }
    const std::shared_ptr<KXComFeedTableViewController>& recommendFeeds() const {
        return recommend_;
    }
    const std::shared_ptr<KXComFocusFeedTableViewController>& focusFeeds() const { return focus_; }
    const std::shared_ptr<KXComTopicsTableViewController>& topicFeeds() const { return topics_; }
    int currentTab() const;

    // Tab strip.
    void horizonCollectionView_reloadCell_atIndexPath(KXComHorizonCollectionView& view,
                                                      KXComHorizonCollectionCell& cell,
                                                      const lx::IndexPath& path);
    void horizonCollectionView_didSelectedColumn(KXComHorizonCollectionView& view, int column);

    // The search bar never edits here: a tap opens the search screen, after the login gate
    // unless the community lets guests search.
    bool searchBarShouldBeginEditing();
    bool text_field_should_begin_editing(lx::TextField&) override {
        return searchBarShouldBeginEditing();
    }

    void onClickFind();
    // The day-range selector chose a range: the hot lists show its page.
    void didSelectedHotFeedAtIndex();
    void onClickClose();
    void swipToLeftDirection();
    void swipToRightDirection();
    void customScrollViewEndDrag_lastPosition();
    // A 40-point search bar of the screen's width that reports to this screen, with the
    // placeholder when given; returned, not added. Nothing in the application calls it yet;
    // kept for a tab that will carry a search bar of its own.
    std::shared_ptr<KXComSearchBar> createSearchBarWithPlaceholder(
        const std::optional<std::string>& placeholder);

    // Notification handlers.
    void refreshAllDataWhenLoginUserChange();
    void refreshAllDataWhenUserLogout();
    void updateMyDataWhenDeletedFeed(const std::shared_ptr<CommunityFeed>& feed);
    void addNewFeedWhenCreatSucceed(const std::shared_ptr<CommunityFeed>& feed);
    void refreshUnreadMessageNotification();
    // Asks for the community's config (which carries the unread counts) with the network
    // activity indicator on until the answer comes.
    void refreshMessageData();

    void transitionViewControllers();
    void resetFrameForChildViewControllers();
    void transitionToSearFeedViewController();
    void hidenKeyBoard();

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

private:
    std::weak_ptr<KXComHomeFeedViewController> weak_self();
    template <typename Handler>
    void observe(const char* name, Handler handler);
    void observeFeed(
        const char* name,
        void (KXComHomeFeedViewController::*handler)(const std::shared_ptr<CommunityFeed>&));
    void creatNigationItemView();
    std::shared_ptr<lx::View> creatNoticeViewWithOriginX(double x);
    void creatSearchBar();
    void createSubControllers();
    void addChildList(const std::shared_ptr<lx::ViewController>& child, lx::Rect frame);
    void removeBackButtonOnRoot();
    void placeInNavigationBar();
    void stopObservingForeground();
    void closeSearch(lx::Rect home_frame);

    lx::Point originOffset_;
    double searchBarOriginY_ = 0;
    std::shared_ptr<KXComSearchBar> searchBar_;
    std::shared_ptr<KXComHorizonCollectionView> menuView_;
    std::shared_ptr<KXComHorizonCollectionViewDelegate> menuDelegate_;
    std::shared_ptr<lx::Button> findButton_;
    std::shared_ptr<lx::View> itemNoticeView_;
    std::shared_ptr<KXComSegmentedControl> segmentControl_;

    std::shared_ptr<KXComHotFeedMenuViewController> hot_;
    std::shared_ptr<KXComFeedTableViewController> recommend_;
    std::shared_ptr<KXComFocusFeedTableViewController> focus_;
    std::shared_ptr<KXComTopicsTableViewController> topics_;

    // The open search: its navigation controller and the cover behind it.
    std::weak_ptr<KXComNavigationController> searchNavigation_;
    std::weak_ptr<lx::View> searchCover_;

    std::vector<lx::NotificationCenter::Token> observers_;
    std::optional<lx::NotificationCenter::Token> foregroundObserver_;
    // One per config request still out; dropped as each answers, and all with the screen.
    std::vector<lx::NetworkActivityIndicator::Activity> configActivities_;
};
