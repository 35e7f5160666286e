/*
 * Hosts the community home. A tab strip and a find button live in the shared navigation bar, a
 * search bar sits at the top of the view, and four child lists are added in tab order and indexed
 * by the current tab. Choosing a tab by the strip or a swipe runs transitionViewControllers, which
 * swaps the shown child and, on the hot tab, shifts the search bar and list below the day-range
 * selector. Login, token, logout, unread and feed notifications reach the controller through weak
 * handlers whose tokens the destructor removes. Tapping the search bar lifts the home and lays a
 * search navigation stack over the navigation view, and its dismiss block undoes this through
 * closeSearch.
 */
#include "community/feeds/KXComHomeFeedViewController.h"

#include "community/feeds/KXComFeedOperationFinishDelegate.h"
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComFocusFeedTableViewController.h"
#include "community/feeds/KXComHotFeedMenuViewController.h"
#include "community/feeds/KXComTopFeedTableViewHelper.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComHorizonCollectionCell.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComSearchBar.h"
#include "community/foundation/KXComSegmentedControl.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComFindViewController.h"
#include "community/users/KXComMicroTopicSearchViewController.h"
#include "community/users/KXComSearchViewController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityHttpApi.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

// Each tab title has a resource key and the fallback text used when the key has no string. The
// entries follow the strip's indices.
struct TabTitle {
    const char* key;
    const char* fallback;
};
constexpr TabTitle kTabTitles[] = {{"kx_com_hot", "热门"},
                                   {"kx_com_recommend", "推荐"},
                                   {"kx_com_following", "关注"},
                                   {"kx_com_topic", "话题"}};

// The topic tab searches topics, and every other tab searches users and content.
std::string searchPlaceholder(int tab) {
    return tab == KXComHomeFeedViewController::TopicTab
               ? KXComResources::string("kx_com_searchTopic", "搜索话题")
               : KXComResources::string("kx_com_searchUserAndContent", "搜索用户和内容");
}

lx::Rect withY(lx::Rect frame, double y) {
    return {frame.x(), y, frame.width(), frame.height()};
}

}  // namespace

// Every token kept by observe and observeFeed is removed here, so no handler outlives the
// controller.
KXComHomeFeedViewController::~KXComHomeFeedViewController() {
    auto& center = lx::NotificationCenter::default_center();
    for (auto token : observers_)
        center.remove_observer(token);
    stopObservingForeground();
    // The bar is shared: take the strip and the find button along.
    if (menuView_)
        menuView_->remove_from_superview();
    if (findButton_)
        findButton_->remove_from_superview();
}

// shared_from_this needs the controller to be owned by a shared_ptr already. Because of this, weak
// handles are taken only from view_did_load onward.
std::weak_ptr<KXComHomeFeedViewController> KXComHomeFeedViewController::weak_self() {
    return std::static_pointer_cast<KXComHomeFeedViewController>(shared_from_this());
}

// Before the strip exists, the hot tab counts as current.
int KXComHomeFeedViewController::currentTab() const {
    return menuView_ ? menuView_->currentIndex() : HotTab;
}

// Lifecycle

void KXComHomeFeedViewController::view_did_load() {
    KXComViewController::view_did_load();
    view()->set_background_color(lx::Color::rgb255(245, 246, 250));
    removeBackButtonOnRoot();
    creatNigationItemView();
    creatSearchBar();

    // A login and a fresh token both reload the lists for the new user.
    observe(KXComLoginManager::loginSucceedNotification,
            &KXComHomeFeedViewController::refreshAllDataWhenLoginUserChange);
    observe(CommunityService::getTokenSucceedNotification,
            &KXComHomeFeedViewController::refreshAllDataWhenLoginUserChange);
    observe(KXComLoginManager::logoutSucceedNotification,
            &KXComHomeFeedViewController::refreshAllDataWhenUserLogout);
    observeFeed(CommunityService::feedDeletedNotification,
                &KXComHomeFeedViewController::updateMyDataWhenDeletedFeed);
    observeFeed(KXComFeedOperationFinishDelegate::postFeedResultNotification,
                &KXComHomeFeedViewController::addNewFeedWhenCreatSucceed);
    view()->bring_subview_to_front(searchBar_);
    observe(CommunityService::unreadRefreshNotification,
            &KXComHomeFeedViewController::refreshUnreadMessageNotification);

    createSubControllers();
    CommunityHttpApi::updateTemplateChoice(0);
}

void KXComHomeFeedViewController::view_will_appear(bool animated) {
    KXComViewController::view_will_appear(animated);
    // An open search holds the bar out of sight (a screen presented from it covers and gives
    // back the home); the bar's own place is still the one taken before the search opened.
    auto navigation = navigation_controller();
    if (navigation && !searchNavigation_.lock())
        originOffset_ = navigation->navigation_bar()->frame().origin;
    const double width = view()->bounds().width();
    // The find button is recentred 27 points from the right edge, because the width may have
    // changed since it was built.
    findButton_->set_center({width - 27, findButton_->center().y});
    findButton_->set_autoresizing_mask(lx::AutoresizingFlexibleLeftMargin |
                                       lx::AutoresizingFlexibleBottomMargin);
    // This puts the strip back into the bar after view_will_disappear removed it.
    placeInNavigationBar();
    // The find button fades back in from the zero alpha it was given on disappearing.
    lx::View::animate(kAnimationDuration, [button = findButton_] { button->set_alpha(1); });
    refreshUnreadMessageNotification();
    // The foreground observer lives only while the home is shown, because disappearing removes it.
    // Refreshing messages on foreground therefore happens only for a visible home.
    if (!foregroundObserver_) {
        auto weak = weak_self();
        foregroundObserver_ = lx::NotificationCenter::default_center().add_observer(
            lx::Application::kWillEnterForegroundNotification, [weak](const lx::Notification&) {
                if (auto self = weak.lock())
                    self->refreshMessageData();
            });
    }
}

void KXComHomeFeedViewController::view_did_appear(bool animated) {
    KXComViewController::view_did_appear(animated);
    resetFrameForChildViewControllers();
}

void KXComHomeFeedViewController::view_will_disappear(bool animated) {
    KXComViewController::view_will_disappear(animated);
    hidenKeyBoard();
    findButton_->set_alpha(0);
    // The strip leaves the shared bar so that the next screen does not show it. The find button
    // stays in the bar but becomes invisible.
    menuView_->remove_from_superview();
    stopObservingForeground();
}

// Resetting the token lets the next appearance register a new observer.
void KXComHomeFeedViewController::stopObservingForeground() {
    if (foregroundObserver_)
        lx::NotificationCenter::default_center().remove_observer(*foregroundObserver_);
    foregroundObserver_.reset();
}

// Binds a notification to a member with no arguments. The weak capture turns a late delivery into
// a no-op, and the token goes into observers_ for the destructor.
template <typename Handler>
void KXComHomeFeedViewController::observe(const char* name, Handler handler) {
    auto weak = weak_self();
    observers_.push_back(lx::NotificationCenter::default_center().add_observer(
        name, [weak, handler](const lx::Notification&) {
            if (auto self = weak.lock())
                ((*self).*handler)();
        }));
}

void KXComHomeFeedViewController::observeFeed(
    const char* name,
    void (KXComHomeFeedViewController::*handler)(const std::shared_ptr<CommunityFeed>&)) {
    auto weak = weak_self();
    observers_.push_back(lx::NotificationCenter::default_center().add_observer(
        name, [weak, handler](const lx::Notification& notification) {
            auto self = weak.lock();
            // The pointer form of any_cast yields null when the object is not a
            // shared_ptr<CommunityFeed>. Such notifications, and ones carrying a null feed, are
            // ignored.
            const auto* feed = std::any_cast<std::shared_ptr<CommunityFeed>>(&notification.object);
            if (self && feed && *feed)
                ((*self).*handler)(*feed);
        }));
}

// Building

void KXComHomeFeedViewController::removeBackButtonOnRoot() {
    // The back button is cleared when this controller is the window's root, or the only controller
    // of a navigation controller that is the root.
    auto window = lx::Application::shared()->key_window();
    auto root = window ? window->root_view_controller() : nullptr;
    auto navigation = navigation_controller();
    const bool alone_in_root =
        navigation && navigation == root && navigation->view_controllers().size() == 1;
    if (root.get() == this || alone_in_root)
        navigation_item().set_left_items({});
}

void KXComHomeFeedViewController::creatNigationItemView() {
    const double width = view()->bounds().width();
    auto navigation = navigation_controller();
    const double bar_height = navigation ? navigation->navigation_bar()->frame().height()
                                         : lx::NavigationController::kBarHeight;

    // The button's y centres it vertically in the bar. For example, a 44-point bar and a 30-point
    // side give y = 7.
    findButton_ = lx::View::make<lx::Button>(lx::Rect(
        width - 27, bar_height / 2 - kFindButtonSide / 2, kFindButtonSide, kFindButtonSide));
    findButton_->set_image_edge_insets({9, 9, 9, 9});
    if (auto image = KXComResources::image("find+")) {
        findButton_->set_image(image);
    } else {
        // Without the picture the button still shows what it does.
        findButton_->set_title(KXComResources::string("kx_com_find", "发现"));
        findButton_->set_title_font(KXComResources::font(14));
        findButton_->set_title_color(KXComTools::colorWithHexString("#178DE7"));
    }
    auto weak = weak_self();
    findButton_->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->onClickFind();
    });
    // The unread dot sits 10 points inside the button's right edge and stays hidden until there
    // are unread notices.
    itemNoticeView_ = creatNoticeViewWithOriginX(findButton_->bounds().width() - 10);
    findButton_->add_subview(itemNoticeView_);

    // The strip leaves 40 points free on each side of the bar, which leaves room for the find
    // button on the right.
    menuView_ = KXComHorizonCollectionView::initWithFrame_itemCount(
        lx::Rect(40, 0, width - 80, kSearchBarHeight), kTabCount);
    menuDelegate_ = std::make_shared<KXComHorizonCollectionViewDelegate>();
    // The delegate is owned by this controller, so its closures hold the controller weakly to
    // avoid an ownership cycle.
    menuDelegate_->numberOfRowInHorizonCollectionView = [](KXComHorizonCollectionView&) {
        return kTabCount;
    };
    menuDelegate_->horizonCollectionView_reloadCell_atIndexPath =
        [weak](KXComHorizonCollectionView& view, KXComHorizonCollectionCell& cell,
               const lx::IndexPath& path) {
            if (auto self = weak.lock())
                self->horizonCollectionView_reloadCell_atIndexPath(view, cell, path);
        };
    menuDelegate_->horizonCollectionView_didSelectedColumn =
        [weak](KXComHorizonCollectionView& view, int column) {
            if (auto self = weak.lock())
                self->horizonCollectionView_didSelectedColumn(view, column);
        };
    menuView_->cellDelegate = menuDelegate_;
    menuView_->setIndicatorLineHeight(2);
    // The indicator width scales as 35 points per 375 of screen width. For example, a 414-wide
    // screen gives 38.64.
    menuView_->setIndicatorLineWidth(35 * lx::Screen::width() / 375);
    menuView_->scrollIndicatorView()->set_background_color(
        KXComTools::colorWithHexString("#4A90E2"));
    menuView_->set_background_color(lx::Color::clear());
    placeInNavigationBar();
}

std::shared_ptr<lx::View> KXComHomeFeedViewController::creatNoticeViewWithOriginX(double x) {
    auto dot = lx::View::make<lx::View>(lx::Rect(x, 5, 8, 8));
    dot->set_background_color(lx::Color::red());
    dot->set_corner_radius(4);
    dot->set_clips_to_bounds(true);
    dot->set_hidden(true);
    return dot;
}

// Does nothing without a navigation controller. Each view is added only when the bar does not hold
// it already, so repeated calls are harmless.
void KXComHomeFeedViewController::placeInNavigationBar() {
    auto navigation = navigation_controller();
    if (!navigation)
        return;
    auto bar = navigation->navigation_bar();
    if (findButton_->superview() != bar)
        bar->add_subview(findButton_);
    if (menuView_->superview() != bar)
        bar->add_subview(menuView_);
}

void KXComHomeFeedViewController::creatSearchBar() {
    const double width = view()->bounds().width();
    // The search bar overhangs each side by 2.5 points and keeps the full width through its
    // flexible-width mask.
    searchBar_ = lx::View::make<KXComSearchBar>(lx::Rect(-2.5, 0, width + 5, kSearchBarHeight));
    searchBar_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    searchBar_->set_placeholder(searchPlaceholder(RecommendTab));
    searchBar_->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    searchBar_->text_field()->set_delegate(weak_self());
    view()->add_subview(searchBar_);
}

std::shared_ptr<KXComSearchBar> KXComHomeFeedViewController::createSearchBarWithPlaceholder(
    const std::optional<std::string>& placeholder) {
    const double width = view()->bounds().width();
    auto bar = lx::View::make<KXComSearchBar>(lx::Rect(0, 0, width, kSearchBarHeight));
    bar->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    if (placeholder)
        bar->set_placeholder(*placeholder);
    // The final frame is 40 high, whatever height the constructor was given.
    bar->set_frame({0, 0, width, 40});
    bar->text_field()->set_delegate(weak_self());
    bar->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    return bar;
}

void KXComHomeFeedViewController::createSubControllers() {
    const double width = view()->bounds().width();
    std::vector<std::string> ranges(kDayRanges.begin(), kDayRanges.end());
    segmentControl_ = lx::View::make<KXComSegmentedControl>(
        ranges, lx::Rect(40, kSelectorY, width - 80, kSelectorHeight));
    segmentControl_->set_tint_color(KXComTools::colorWithHexString("#008BEA"));
    auto weak = weak_self();
    segmentControl_->add_action(lx::ControlEventValueChanged, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->didSelectedHotFeedAtIndex();
    });
    // The day-range selector is shown only on the hot tab, and it starts on kStartDayRange.
    segmentControl_->set_hidden(true);
    segmentControl_->set_selected_segment_index(kStartDayRange);
    segmentControl_->setfont_titleColor_selectedColor(
        KXComResources::font(14), KXComTools::colorWithHexString("#008BEA"), lx::Color::white());
    view()->add_subview(segmentControl_);

    const lx::Rect bounds = view()->bounds();
    const double top = searchBar_->frame().height();
    // Every list starts just under the search bar and takes the rest of the height.
    const lx::Rect frame(view()->frame().x(), top, width, bounds.height() - top);

    hot_ = lx::ViewController::make<KXComHotFeedMenuViewController>();
    // Chosen before its lists are made, so that only the chosen range ever loads.
    hot_->setPage(kStartDayRange);
    addChildList(hot_, frame);
    // Only the hot list's view is added now; the others enter the view through tab transitions.
    view()->add_subview(hot_->view());

    recommend_ = lx::ViewController::make<KXComFeedTableViewController>(
        std::make_shared<RecommendedFeedsListRequest>(kListCount));
    recommend_->topFeedTableViewHelper = std::make_shared<KXComTopFeedTableViewHelper>(
        std::make_shared<TopFeedsListRequest>(kListCount));
    recommend_->isShowEditButton = true;
    recommend_->feedCellBgViewTopEdge = 0;
    addChildList(recommend_, frame);

    focus_ = lx::ViewController::make<KXComFocusFeedTableViewController>(
        std::make_shared<FollowedFeedsListRequest>(kListCount));
    // Auto-loading is switched on here, but the following list's own view_did_load turns it off
    // again for a guest.
    focus_->isAutoStartLoadData = true;
    focus_->isShowEditButton = true;
    focus_->feedCellBgViewTopEdge = 0;
    addChildList(focus_, frame);
    // A tip appears only after a load of the following list that ends without error.
    focus_->loadSeverDataCompletionHandler = [weak](std::optional<CommunityItems>, bool,
                                                    std::optional<lx::Error> error) {
        auto self = weak.lock();
        if (self && !error)
            KXComAddition::showTipLableFromTopWithTitle(*self, kUpdatedTip);
    };

    topics_ = lx::ViewController::make<KXComTopicsTableViewController>();
    topics_->fetchRequest = std::make_shared<AllTopicsListRequest>(kListCount);
    addChildList(topics_, frame);

    transitionViewControllers();
}

// Follows the container order: add_child, then the frame, then did_move_to_parent with this
// controller as the parent.
void KXComHomeFeedViewController::addChildList(const std::shared_ptr<lx::ViewController>& child,
                                               lx::Rect frame) {
    add_child(child);
    child->view()->set_frame(frame);
    child->did_move_to_parent(shared_from_this());
}

// Tabs

void KXComHomeFeedViewController::horizonCollectionView_reloadCell_atIndexPath(
    KXComHorizonCollectionView& view,
    KXComHorizonCollectionCell& cell,
    const lx::IndexPath& path) {
    auto label = cell.label();
    label->set_text_alignment(lx::TextAlignment::Left);
    // Rows outside the title table get empty text rather than an out-of-range lookup.
    if (path.row >= 0 && path.row < kTabCount)
        label->set_text(
            KXComResources::string(kTabTitles[path.row].key, kTabTitles[path.row].fallback));
    else
        label->set_text("");
    // The title of the current tab is blue, and all the others are grey.
    label->set_text_color(
        KXComTools::colorWithHexString(path.row == view.currentIndex() ? "#178DE7" : "#999999"));
    label->set_font(KXComResources::font(18));
    cell.content_view()->set_background_color(lx::Color::clear());
}

void KXComHomeFeedViewController::horizonCollectionView_didSelectedColumn(
    KXComHorizonCollectionView&,
    int) {
    transitionViewControllers();
}

void KXComHomeFeedViewController::transitionViewControllers() {
    const int tab = currentTab();
    hidenKeyBoard();
    // The compose buttons of the two post lists.
    auto show_edit = [](const std::shared_ptr<KXComFeedTableViewController>& list, bool shown) {
        if (list && list->editButton())
            list->editButton()->set_hidden(!shown);
    };
    if (tab == HotTab || tab == RecommendTab) {
        show_edit(recommend_, tab == HotTab);
        show_edit(focus_, tab == RecommendTab);
    } else if (tab == FollowingTab) {
        show_edit(recommend_, false);
        show_edit(focus_, false);
    }
    searchBar_->set_placeholder(searchPlaceholder(tab));

    const bool hot = tab == HotTab;
    segmentControl_->set_hidden(!hot);
    // On the hot tab the search bar moves below the selector; on every other tab it returns to the
    // top.
    const double top = hot ? segmentControl_->frame().max_y() : 0;

    const auto& children = this->children();
    // The strip's previous index is taken as the child to transition from.
    const std::size_t from = static_cast<std::size_t>(menuView_->lastIndex());
    const std::size_t to = static_cast<std::size_t>(tab);
    // A swipe selects through the strip, which switches already, and then asks again.
    if (to < children.size() && children[to]->view()->superview() != view())
        KXComAddition::
            transitionFromViewControllerAtIndex_toViewControllerAtIndex_animations_completion(
                *this, from, to, {}, {});
    // The transition hands the new list the old one's frame; the offset of this tab comes after.
    if (top != searchBar_->frame().y() && to < children.size()) {
        // The shown list starts under the moved search bar and takes the remaining height. For
        // example, a selector ending at 40 and a 44-point bar give a list at 84 with a height of
        // bounds − 84.
        searchBar_->set_frame(withY(searchBar_->frame(), top));
        const double list_top = top + searchBar_->frame().height();
        auto list_view = children[to]->view();
        const lx::Rect frame = list_view->frame();
        list_view->set_frame(
            {frame.x(), list_top, frame.width(), view()->bounds().height() - list_top});
    }
}

// Each child keeps its x and y but takes the height below the search bar. The hot list is
// shortened further by the selector's height.
void KXComHomeFeedViewController::resetFrameForChildViewControllers() {
    const double height = view()->bounds().height() - searchBar_->frame().height();
    for (const auto& child : children()) {
        auto child_view = child->view();
        const lx::Rect frame = child_view->frame();
        const double less = child == hot_ ? kSelectorHeight : 0;
        child_view->set_frame({frame.x(), frame.y(), frame.width(), height - less});
    }
}

// A left swipe moves one tab forward. The last tab does nothing; from FollowingTab it still steps
// to the next tab.
void KXComHomeFeedViewController::swipToLeftDirection() {
    if (currentTab() > FollowingTab)
        return;
    menuView_->startIndex(currentTab() + 1);
    transitionViewControllers();
}

// A right swipe moves one tab back. Below RecommendTab, that is on the first tab, it does nothing.
void KXComHomeFeedViewController::swipToRightDirection() {
    if (currentTab() < RecommendTab)
        return;
    menuView_->startIndex(currentTab() - 1);
    transitionViewControllers();
}

void KXComHomeFeedViewController::customScrollViewEndDrag_lastPosition() {
    hidenKeyBoard();
}

void KXComHomeFeedViewController::hidenKeyBoard() {
    if (searchBar_)
        searchBar_->hidenKeyBoard();
}

// Refreshing

void KXComHomeFeedViewController::refreshUnreadMessageNotification() {
    // The dot is shown only while the session counts at least one unread notice.
    const int total = CommunitySession::shareInstance().unReadNoticeModel().totalNotiCount();
    itemNoticeView_->set_hidden(total == 0);
}

void KXComHomeFeedViewController::refreshMessageData() {
    // Each request pushes a network-activity token, and any answer pops one whether it failed or
    // not. The indicator therefore lasts while requests are pending, and the unread dot is
    // refreshed either way.
    configActivities_.push_back(lx::NetworkActivityIndicator::begin());
    auto weak = weak_self();
    CommunityWriteRequests::requestConfigData(
        [weak](const nlohmann::json&, const std::optional<lx::Error>&) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!self->configActivities_.empty())
                self->configActivities_.pop_back();
            self->refreshUnreadMessageNotification();
        });
}

void KXComHomeFeedViewController::refreshAllDataWhenLoginUserChange() {
    const int tab = currentTab();
    const auto& children = this->children();
    // The hot lists reload the chosen range when it has no posts.
    if (tab == HotTab)
        hot_->setPage(hot_->page);
    else if (tab < static_cast<int>(children.size())) {
        // Any other tab's list is cleared and redrawn, so posts fetched for the previous user
        // vanish at once.
        if (auto list = std::dynamic_pointer_cast<KXComRequestTableViewController>(
                children[static_cast<std::size_t>(tab)])) {
            list->dataArray.clear();
            list->tableView()->reload_data();
        }
    }
    // The following list reloads only for a logged-in user, while topics reload every time.
    if (CommunitySession::shareInstance().isLogin())
        focus_->refreshNewDataFromServer({});
    topics_->refreshNewDataFromServer({});
}

void KXComHomeFeedViewController::refreshAllDataWhenUserLogout() {
    // After a logout, both user-dependent lists refresh and the unread dot is rechecked.
    focus_->refreshNewDataFromServer({});
    topics_->refreshNewDataFromServer({});
    refreshUnreadMessageNotification();
}

// Deleted and newly posted feeds change only the following list.
void KXComHomeFeedViewController::updateMyDataWhenDeletedFeed(
    const std::shared_ptr<CommunityFeed>& feed) {
    focus_->deleteFeedFromList(feed);
}

void KXComHomeFeedViewController::addNewFeedWhenCreatSucceed(
    const std::shared_ptr<CommunityFeed>& feed) {
    focus_->insertFeedStyleToDataArrayWithFeed(feed);
}

// Search, find and close

bool KXComHomeFeedViewController::searchBarShouldBeginEditing() {
    // Guest mode 1 opens the search directly; otherwise the search opens only after a successful
    // login. Every path returns false, so the search bar never starts editing and typing happens
    // in the search screen.
    if (CommunitySession::shareInstance().communityGuestMode() == 1) {
        transitionToSearFeedViewController();
        return false;
    }
    auto weak = weak_self();
    KXComLoginManager::performLogin_completion(
        shared_from_this(),
        [weak](const std::shared_ptr<CommunityUser>&, const std::optional<lx::Error>& error) {
            auto self = weak.lock();
            if (self && !error)
                self->transitionToSearFeedViewController();
        });
    return false;
}

void KXComHomeFeedViewController::transitionToSearFeedViewController() {
    auto navigation = navigation_controller();
    // With no navigation controller, or with a search already open, nothing happens, so one search
    // stack exists at most.
    if (!navigation || searchNavigation_.lock())
        return;
    // The home frame is captured now so that closeSearch can put the home back exactly.
    const lx::Rect home_frame = view()->frame();
    auto weak = weak_self();
    auto dismiss = [weak, home_frame] {
        if (auto self = weak.lock())
            self->closeSearch(home_frame);
    };
    std::shared_ptr<lx::ViewController> screen;
    if (currentTab() == TopicTab) {
        auto topics = lx::ViewController::make<KXComMicroTopicSearchViewController>();
        topics->setDismissBlock(dismiss);
        screen = topics;
    } else {
        auto posts = lx::ViewController::make<KXComSearchViewController>();
        posts->setDismissBlock(dismiss);
        screen = posts;
    }

    auto search = std::make_shared<KXComNavigationController>(screen);
    auto bar = navigation->navigation_bar();
    const double width = view()->bounds().width();
    const double height = view()->frame().height();
    const double bar_height = bar->frame().height();
    // The search bar's y is saved for closeSearch to restore.
    searchBarOriginY_ = searchBar_->frame().y();
    search->view()->set_frame({0, bar_height + originOffset_.y, width, height});
    // The cover fills the area behind the search stack with a plain colour while the home slides
    // away.
    auto cover = lx::View::make<lx::View>(lx::Rect(0, 0, width, height));
    cover->set_background_color(KXComTools::colorWithHexString("#f7f7f8"));
    navigation->view()->add_subview(cover);
    // Placed before it has a parent, the search stack hears its appearance at once.
    navigation->view()->add_subview(search->view());
    navigation->add_child(search);
    search->did_move_to_parent(navigation);
    searchNavigation_ = search;
    searchCover_ = cover;

    auto home = view();
    auto search_bar = searchBar_;
    // The home moves up by the bar height plus its offset and grows by the same amount. For
    // example, a 44-point bar and a 20-point offset give y = −64 and a height 64 larger.
    const double lift = bar_height + originOffset_.y;
    lx::Animation::animate(
        kAnimationDuration,
        [&] {
            search_bar->set_alpha(0);
            search_bar->set_frame(withY(search_bar->frame(), searchBarOriginY_ - kSearchBarHeight));
            // The navigation bar slides up by the search bar's height, out of view.
            bar->set_frame({0, -kSearchBarHeight, width, bar_height});
            home->set_frame({0, -lift, width, height + lift});
            search->view()->set_frame(
                {0, originOffset_.y, width, home->frame().height() + bar_height});
        },
        {}, {0, lx::AnimationCurve::EaseIn});
}

// Undoes transitionToSearFeedViewController in reverse order: it restores the search bar, the
// navigation bar at its recorded origin and the home frame, then detaches the search stack and
// removes the cover.
void KXComHomeFeedViewController::closeSearch(lx::Rect home_frame) {
    searchBar_->set_alpha(1);
    searchBar_->set_frame(withY(searchBar_->frame(), searchBarOriginY_));
    if (auto navigation = navigation_controller()) {
        auto bar = navigation->navigation_bar();
        bar->set_frame(
            {originOffset_.x, originOffset_.y, view()->bounds().width(), bar->frame().height()});
    }
    view()->set_frame(home_frame);
    if (auto search = searchNavigation_.lock()) {
        // Without a parent any more, the search stack hears its disappearance as its view goes.
        search->will_move_to_parent(nullptr);
        search->remove_from_parent();
        search->view()->remove_from_superview();
    }
    if (auto cover = searchCover_.lock())
        cover->remove_from_superview();
    // Clearing the weak handles lets a new search open and lets view_will_appear record the bar's
    // origin again.
    searchNavigation_.reset();
    searchCover_.reset();
}

void KXComHomeFeedViewController::onClickFind() {
    if (auto navigation = navigation_controller())
        navigation->push(lx::ViewController::make<KXComFindViewController>(), true);
}

void KXComHomeFeedViewController::didSelectedHotFeedAtIndex() {
    // The selected segment becomes the hot list's page, that is, its day range.
    hot_->setPage(segmentControl_->selected_segment_index());
}

void KXComHomeFeedViewController::onClickClose() {
    auto navigation = navigation_controller();
    // A home inside its own KXComNavigationController is dismissed; under any other navigation
    // controller it is popped.
    if (std::dynamic_pointer_cast<KXComNavigationController>(navigation))
        dismiss(true);
    else if (navigation)
        navigation->pop(true);
}
