/*
 * Drives the community home screen through its tabs, hot-list day ranges, search, find button,
 * unread dot and login notices, all against the seeded demo community. show_home takes the home
 * from KXCommunity's entry point, puts it at the root of a community navigation controller and
 * waits until every list, the hot menu's nested lists included, is idle and the hot tab has its
 * first page. select_tab taps a menu cell and waits the same way. TearDown waits for idle lists
 * before the base fixture tears down, then drops the home and navigation. Search tests switch
 * guest mode on through CommunitySession config so the login gate is skipped.
 */
#include "community/feeds/KXComHomeFeedViewController.h"

#include <gtest/gtest.h>

#include "community/feeds/KXComFeedOperationFinishDelegate.h"
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComFocusFeedTableViewController.h"
#include "community/feeds/KXComHotFeedMenuViewController.h"
#include "community/feeds/KXCommunity.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComLoginViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComSearchBar.h"
#include "community/foundation/KXComSegmentedControl.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComFindViewController.h"
#include "community/users/KXComMicroTopicSearchViewController.h"
#include "community/users/KXComSearchViewController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "tests/community/foundation/KXComLoginFixture.h"

namespace lx::test {
namespace {

using Home = KXComHomeFeedViewController;

class KXComHomeFeedViewControllerTest : public KXComLoginFixture {
protected:
    // Setting community_seed after the base SetUp and before any home is made means every tab
    // loads seeded posts, pinned posts and topics.
    void SetUp() override {
        KXComLoginFixture::SetUp();
        // The demo community: posts, pinned posts and topics for every tab.
        Settings::shared().set("community_seed", "1");
    }
    void TearDown() override {
        // Only when a home was shown: TearDown waits for its loads to finish so none is still out
        // when the base fixture tears down. The return value is ignored, so a timeout does not
        // fail the test here.
        if (home)
            wait_for([&] { return lists_idle(); });
        KXComLoginFixture::TearDown();
        // The home and navigation are released only after the base teardown.
        home.reset();
        navigation.reset();
    }

    // The home as the entry class hands it out, at the root of a community navigation stack.
    void show_home() {
        // The cast checks that the entry point hands out this exact home type; a different type
        // fails at once.
        home = std::dynamic_pointer_cast<Home>(KXCommunity::getFeedsViewController());
        ASSERT_TRUE(home);
        navigation = ViewController::make<KXComNavigationController>(home);
        window().set_root_view_controller(navigation);
        settle();
        // The home opens on the hot tab, so that tab's list must have its first page before any
        // test starts.
        ASSERT_TRUE(wait_for([&] { return lists_idle() && tab_loaded(Home::HotTab); }));
        settle();
    }

    // Every list of the home, the hot lists included, is done loading.
    bool lists_idle() const {
        // The hot tab's day-range lists are children of the hot menu, not of the home, so they are
        // appended here to be checked as well.
        std::vector<std::shared_ptr<ViewController>> lists = home->children();
        const auto& hot = home->hotFeeds()->children();
        lists.insert(lists.end(), hot.begin(), hot.end());
        for (const auto& child : lists) {
            auto list = std::dynamic_pointer_cast<KXComRequestTableViewController>(child);
            // Children that are not request lists have nothing to load and are skipped.
            if (list && !list->isLoadFinish)
                return false;
        }
        return true;
    }

    void select_tab(int tab) {
        // The menu cell at index path {0, tab} must exist. The tab must switch as soon as the tap
        // settles, before any load finishes.
        auto cell = home->menuView()->cell_for_item_at(IndexPath{0, tab});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver().tap(cell));
        settle();
        ASSERT_EQ(home->currentTab(), tab);
        ASSERT_TRUE(wait_for([&] { return lists_idle() && tab_loaded(tab); }));
        settle();
    }

    // The tab's list (on the hot tab the chosen range's) has had its first page from the server.
    bool tab_loaded(int tab) const {
        // The home's children are in tab order. For the hot tab the list that counts is the hot
        // menu's list at its current page, not the menu itself.
        auto child = home->children()[static_cast<std::size_t>(tab)];
        if (tab == Home::HotTab)
            child = home->hotFeeds()->listAtPage(home->hotFeeds()->page);
        auto list = std::dynamic_pointer_cast<KXComRequestTableViewController>(child);
        // A child that is not a request list counts as loaded. Otherwise visitMoreDataMode leaving
        // VisitMoreNone is taken as the sign that the first page has arrived.
        return !list || list->visitMoreDataMode != KXComRequestTableViewController::VisitMoreNone;
    }

    bool shown(const std::shared_ptr<View>& view) const {
        // A hidden view and a view faded to alpha 0 both count as not shown; a null view is not
        // shown.
        return view && !view->is_hidden() && view->alpha() > 0;
    }

    std::shared_ptr<Home> home;
    std::shared_ptr<KXComNavigationController> navigation;
};

TEST_F(KXComHomeFeedViewControllerTest, EachTabPlacesTheSelectorSearchBarAndEditButtons) {
    login_guest("玩家甲");
    show_home();
    auto bar = navigation->navigation_bar();
    // The tab menu and the find button sit on the navigation bar itself, not on the home's view.
    EXPECT_EQ(home->menuView()->superview(), bar);
    EXPECT_EQ(home->findButton()->superview(), bar);
    EXPECT_EQ(home->segmentControl()->selected_segment_index(), Home::kStartDayRange);
    EXPECT_TRUE(home->navigation_item().left_items().empty());  // the root has no back button

    struct Case {
        int tab;
        bool selector;
        double search_y;
        const char* placeholder;
        // Each post list shows its own compose button while it is on screen.
        bool recommend_edit;
        bool focus_edit;
        const char* png;
    };
    // Worked row: on the hot tab the day selector shows and the search bar moves down to y 35, so
    // the list's top is 35 + kSearchBarHeight. On the other tabs the bar stays at 0 and the list
    // starts at kSearchBarHeight.
    const Case cases[] = {
        {Home::RecommendTab, false, 0, "搜索用户和内容", true, false, "community-home-recommend"},
        {Home::FollowingTab, false, 0, "搜索用户和内容", false, true, "community-home-following"},
        {Home::TopicTab, false, 0, "搜索话题", false, false, "community-home-topics"},
        {Home::HotTab, true, 35, "搜索用户和内容", false, false, "community-home-hot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        select_tab(c.tab);
        EXPECT_EQ(shown(home->segmentControl()), c.selector);
        // The selector keeps its y on every tab; only its visibility changes.
        EXPECT_EQ(home->segmentControl()->frame().y(), Home::kSelectorY);
        EXPECT_EQ(home->searchBar()->frame().y(), c.search_y);
        EXPECT_EQ(home->searchBar()->text_field()->placeholder(), c.placeholder);
        EXPECT_EQ(shown(home->recommendFeeds()->editButton()), c.recommend_edit);
        EXPECT_EQ(shown(home->focusFeeds()->editButton()), c.focus_edit);
        // Only the tab's own list is on screen, right under the search bar.
        for (int i = 0; i < Home::kTabCount; ++i) {
            auto list_view = home->children()[static_cast<std::size_t>(i)]->view();
            EXPECT_EQ(list_view->superview() == home->view(), i == c.tab) << i;
        }
        auto list_view = home->children()[static_cast<std::size_t>(c.tab)]->view();
        EXPECT_EQ(list_view->frame().y(), c.search_y + Home::kSearchBarHeight);
        EXPECT_TRUE(write_screenshot(window(), std::string(c.png) + ".png"));
    }
    // After all four tabs have been visited, the recommended and topic lists hold data.
    EXPECT_FALSE(home->recommendFeeds()->feedStyleList().empty());
    EXPECT_FALSE(home->topicFeeds()->dataArray.empty());
}

// No login here. The hot menu starts on kStartDayRange, and page 3 is the only range loaded at
// start.
TEST_F(KXComHomeFeedViewControllerTest, TheDayRangeSelectorChoosesTheHotPage) {
    show_home();
    auto hot = home->hotFeeds();
    EXPECT_EQ(hot->page, Home::kStartDayRange);
    auto loaded = [&](std::int64_t page) {
        return hot->listAtPage(page)->visitMoreDataMode !=
               KXComRequestTableViewController::VisitMoreNone;
    };
    // Only the 30 days were asked for so far.
    EXPECT_TRUE(loaded(3));
    EXPECT_FALSE(loaded(0) || loaded(1) || loaded(2));

    auto selector = home->segmentControl();
    // Segment 2's centre is converted to window coordinates (the null target) before tapping,
    // because tap_at takes window points.
    const Rect seven = selector->segment_rect(2);
    driver().tap_at(selector->convert_to(seven.center(), nullptr));
    settle();
    // The page follows the tap at once; its load is awaited afterwards.
    EXPECT_EQ(hot->page, 2);
    ASSERT_TRUE(wait_for([&] { return lists_idle() && loaded(2); }));
    settle();
    EXPECT_EQ(hot->listAtPage(2)->view()->superview(), hot->view());
    EXPECT_FALSE(hot->listAtPage(2)->feedStyleList().empty());
    // Choosing page 2 loads only page 2, so ranges load lazily, one page at a time.
    EXPECT_FALSE(loaded(0) || loaded(1));
}

TEST_F(KXComHomeFeedViewControllerTest, SwipesStepThroughTheTabsAndStopAtTheEnds) {
    login_guest("玩家甲");
    show_home();
    // A right swipe on the hot tab leaves it there. The following left swipes give 1, 2, 3 and
    // then 3 again, so the expectations take the hot tab as index 0 and 3 as the last tab.
    home->swipToRightDirection();
    EXPECT_EQ(home->currentTab(), Home::HotTab);
    for (int expected : {1, 2, 3, 3}) {
        home->swipToLeftDirection();
        settle();
        EXPECT_EQ(home->currentTab(), expected);
    }
    // Three right swipes from tab 3 walk back to the hot tab, which must then be laid out as at
    // start: search bar at 35 and list below it.
    home->swipToRightDirection();
    home->swipToRightDirection();
    home->swipToRightDirection();
    settle();
    EXPECT_EQ(home->currentTab(), Home::HotTab);
    auto hot_view = home->hotFeeds()->view();
    EXPECT_EQ(hot_view->superview(), home->view());
    EXPECT_EQ(hot_view->frame().y(), 35 + Home::kSearchBarHeight);
    EXPECT_EQ(home->searchBar()->frame().y(), 35);
}

TEST_F(KXComHomeFeedViewControllerTest, SearchOpensOverTheHomeAndClosingPutsEverythingBack) {
    // Guest mode lets the search field open search without the login gate.
    CommunitySession::shareInstance().applyConfig({{"guest_mode", 1}});
    show_home();
    const Rect home_frame = home->view()->frame();
    const Rect bar_frame = navigation->navigation_bar()->frame();

    for (int tab : {Home::HotTab, Home::TopicTab}) {
        SCOPED_TRACE(tab);
        select_tab(tab);
        const double search_y = home->searchBar()->frame().y();
        // The navigation's subviews are saved before opening so the test can later show that
        // everything added, including the cover, was removed.
        const auto around = navigation->view()->subviews();
        ASSERT_TRUE(driver().tap(home->searchBar()->text_field()));  // guest mode: no gate
        settle();
        // The field never starts editing. Instead a second child, a NavigationController with its
        // view on the navigation's view, holds the search.
        EXPECT_FALSE(home->searchBar()->text_field()->is_first_responder());
        EXPECT_FALSE(top_as<KXComLoginViewController>());
        ASSERT_EQ(navigation->children().size(), 2u);
        auto search =
            std::dynamic_pointer_cast<NavigationController>(navigation->children().back());
        ASSERT_TRUE(search);
        EXPECT_EQ(search->view()->superview(), navigation->view());
        // While search is open, the home keeps the bar's former y in searchBarOriginY. It fades
        // the bar out, moves the navigation bar to -44 off the top and puts the search view at y
        // 0.
        EXPECT_EQ(home->searchBarOriginY(), search_y);
        EXPECT_EQ(home->searchBar()->alpha(), 0);
        EXPECT_EQ(navigation->navigation_bar()->frame().y(), -44);
        EXPECT_EQ(search->view()->frame().y(), 0);
        // The topics tab opens the topic search, the others the search of posts and users;
        // neither loads before a search. Each closes through its "取消".
        auto root = search->view_controllers().front();
        auto list = std::dynamic_pointer_cast<KXComRequestTableViewController>(root);
        ASSERT_TRUE(list);
        // Neither search screen loads anything before the user searches: load finished, no data.
        EXPECT_TRUE(list->isLoadFinish);
        EXPECT_TRUE(list->dataArray.empty());
        if (tab == Home::TopicTab)
            ASSERT_TRUE(std::dynamic_pointer_cast<KXComMicroTopicSearchViewController>(root));
        else
            ASSERT_TRUE(std::dynamic_pointer_cast<KXComSearchViewController>(root));
        // Cancel must undo every step: one child again, search view detached, bar back at full
        // alpha and its old y, bar and home frames as before.
        ASSERT_TRUE(driver().tap_text("取消"));
        settle();
        EXPECT_EQ(navigation->children().size(), 1u);
        EXPECT_FALSE(search->view()->superview());
        EXPECT_EQ(home->searchBar()->alpha(), 1);
        EXPECT_EQ(home->searchBar()->frame().y(), search_y);
        EXPECT_EQ(navigation->navigation_bar()->frame(), bar_frame);
        EXPECT_EQ(home->view()->frame(), home_frame);
        EXPECT_EQ(navigation->view()->subviews(), around);  // the cover went too
    }
}

// A screen presented from the search (a post's comment editor) covers the home and gives it
// back while the search still holds the bar out of sight.
TEST_F(KXComHomeFeedViewControllerTest, ClosingTheSearchAfterAPresentedScreenPutsTheBarBack) {
    CommunitySession::shareInstance().applyConfig({{"guest_mode", 1}});
    show_home();
    const Rect bar_frame = navigation->navigation_bar()->frame();
    ASSERT_TRUE(driver().tap(home->searchBar()->text_field()));
    settle();
    auto search = std::dynamic_pointer_cast<NavigationController>(navigation->children().back());
    ASSERT_TRUE(search);
    auto root = search->view_controllers().front();
    // A screen presented from the search root takes the home off screen. Dismissing it must not
    // put the navigation bar back while the search is still open.
    ASSERT_TRUE(root->present(ViewController::make<ViewController>(), true));
    settle();
    EXPECT_FALSE(home->is_on_screen());
    root->dismiss(true);
    settle();
    EXPECT_EQ(navigation->navigation_bar()->frame().y(), -44);  // the search is still open

    ASSERT_TRUE(driver().tap_text("取消"));
    settle();
    // Only cancel restores the bar, and the home's originOffset then matches the bar's origin.
    EXPECT_EQ(navigation->navigation_bar()->frame(), bar_frame);
    EXPECT_EQ(home->originOffset(), bar_frame.origin);
    // After that sequence the find button must still push the find screen.
    EXPECT_TRUE(driver().tap(home->findButton()));
    settle();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<KXComFindViewController>(navigation->top_view_controller()));
}

TEST_F(KXComHomeFeedViewControllerTest, OutsideGuestModeSearchWaitsForTheLoginGate) {
    // Without guest mode or a login, tapping the field opens the login screen instead of search.
    show_home();
    const Rect search_frame = home->searchBar()->frame();

    // A login that ends without a user leaves the screen as it was.
    ASSERT_TRUE(driver().tap(home->searchBar()->text_field()));
    ASSERT_TRUE(until([&] { return top_as<KXComLoginViewController>() != nullptr; }));
    // Closing the login without a user must leave no search pushed and the bar untouched.
    top_as<KXComLoginViewController>()->close();
    settle();
    EXPECT_EQ(navigation->children().size(), 1u);
    EXPECT_EQ(home->searchBar()->frame(), search_frame);
    EXPECT_EQ(home->searchBar()->alpha(), 1);

    // A logged-in user passes the gate at once.
    login_guest("玩家甲");
    ASSERT_TRUE(driver().tap(home->searchBar()->text_field()));
    settle();
    EXPECT_EQ(navigation->children().size(), 2u);
}

TEST_F(KXComHomeFeedViewControllerTest, AMadeSearchBarIsFortyHighAndReportsToTheHome) {
    show_home();
    const double width = home->view()->bounds().width();
    for (const std::optional<std::string>& placeholder :
         {std::optional<std::string>("搜索话题"), std::optional<std::string>()}) {
        // The made bar is 40 high and as wide as the home's bounds. It is not attached to any
        // view, and its colour comes from KXComTools' hex parser.
        auto bar = home->createSearchBarWithPlaceholder(placeholder);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->frame(), Rect(0, 0, width, 40));
        EXPECT_FALSE(bar->superview());
        // With no placeholder given, the bar keeps its own default placeholder text.
        EXPECT_EQ(bar->text_field()->placeholder(), placeholder.value_or("搜索"));  // the bar's own
        EXPECT_EQ(bar->background_color(), KXComTools::colorWithHexString("#F5F6FA"));
        // The home answers the bar's field: it never edits, it opens the search instead.
        ASSERT_EQ(bar->text_field()->delegate(),
                  std::dynamic_pointer_cast<TextFieldDelegate>(home));
    }
}

TEST_F(KXComHomeFeedViewControllerTest, TheUnreadDotShowsForAnyUnreadNotice) {
    show_home();
    auto dot = home->itemNoticeView();
    EXPECT_EQ(dot->superview(), home->findButton());
    // The dot is an 8x8 view on the find button, placed at (34, 5) in the button's space.
    EXPECT_EQ(dot->frame(), Rect(34, 5, 8, 8));
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    struct Case {
        int comments, likes, letters;
        bool shown;
    };
    // Each post of the unread notice updates the dot before post returns. All zeros hide it, and
    // any positive count shows it. A comment count of -1 with the others zero leaves it hidden.
    // The last all-zero case hides it again after shown states.
    for (const Case& c : {Case{0, 0, 0, false}, Case{1, 0, 0, true}, Case{0, 2, 3, true},
                          Case{-1, 0, 0, false}, Case{0, 0, 0, false}}) {
        counts.notiByCommentCount = c.comments;
        counts.notiByLikeCount = c.likes;
        counts.notiByPriMessageCount = c.letters;
        NotificationCenter::default_center().post(CommunityService::unreadRefreshNotification);
        EXPECT_EQ(!dot->is_hidden(), c.shown) << c.comments << " " << c.likes << " " << c.letters;
    }
}

TEST_F(KXComHomeFeedViewControllerTest, TheConfigRequestKeepsTheIndicatorOnOnlyUntilItAnswers) {
    login_guest("玩家甲");
    show_home();
    ASSERT_FALSE(NetworkActivityIndicator::is_visible());
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    // A non-zero mention count is set so the test can see the answer overwrite it with 0.
    counts.notiByAtCount = 5;

    // Coming back to the foreground asks again; the answer (no mentions of a new user, the
    // seeded notices for everyone) turns the indicator off and sets the dot by its counts.
    NotificationCenter::default_center().post(Application::kWillEnterForegroundNotification);
    EXPECT_TRUE(NetworkActivityIndicator::is_visible());
    ASSERT_TRUE(wait_for([] { return !NetworkActivityIndicator::is_visible(); }));
    EXPECT_EQ(counts.notiByAtCount, 0);
    EXPECT_EQ(!home->itemNoticeView()->is_hidden(), counts.totalNotiCount() > 0);

    // A refused request (a second one while the first is out) is an answer too.
    home->refreshMessageData();
    home->refreshMessageData();
    ASSERT_TRUE(wait_for([] { return !NetworkActivityIndicator::is_visible(); }));

    // A screen that goes takes its indicator along, whenever its request answers.
    home->refreshMessageData();
    EXPECT_TRUE(NetworkActivityIndicator::is_visible());
    // Destroying the home while its request is out turns the indicator off at once, without
    // waiting for the answer.
    window().set_root_view_controller(nullptr);
    navigation.reset();
    home.reset();
    EXPECT_FALSE(NetworkActivityIndicator::is_visible());
}

TEST_F(KXComHomeFeedViewControllerTest, FindPushesTheFindScreenAndTheBarItemsStepAside) {
    show_home();
    auto bar = navigation->navigation_bar();
    ASSERT_TRUE(driver().tap(home->findButton()));
    settle();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<KXComFindViewController>(navigation->top_view_controller()));
    // While the find screen is on top, the tab menu leaves the bar and the find button fades to 0.
    EXPECT_FALSE(home->menuView()->superview());
    EXPECT_EQ(home->findButton()->alpha(), 0);

    navigation->pop(true);
    settle();
    EXPECT_EQ(home->menuView()->superview(), bar);
    EXPECT_EQ(home->findButton()->alpha(), 1);
    // After the pop, the button comes back centred 27 points from the right edge of the home's
    // view.
    EXPECT_EQ(home->findButton()->center().x, home->view()->bounds().width() - 27);
}

TEST_F(KXComHomeFeedViewControllerTest,
       ALoginEmptiesTheTopicsTabAndReloadsTheFollowedListOnlyForAUser) {
    show_home();
    select_tab(Home::TopicTab);
    auto topics = home->topicFeeds();
    ASSERT_FALSE(topics->dataArray.empty());
    auto focus = home->focusFeeds();

    // The login notice without a user: the topics list empties and reloads, the followed
    // list does not.
    NotificationCenter::default_center().post(KXComLoginManager::loginSucceedNotification);
    EXPECT_TRUE(topics->dataArray.empty());
    EXPECT_EQ(topics->tableView()->number_of_rows_in_section(0), 0);
    EXPECT_FALSE(topics->isLoadFinish);
    EXPECT_TRUE(focus->isLoadFinish);
    ASSERT_TRUE(wait_for([&] { return lists_idle(); }));
    EXPECT_FALSE(topics->dataArray.empty());

    // With a user the followed list reloads too, and its fresh page brings the tip.
    login_guest("玩家甲");
    select_tab(Home::RecommendTab);
    auto recommend = home->recommendFeeds();
    const auto rows = recommend->tableView()->number_of_rows_in_section(0);
    ASSERT_GT(rows, 0);
    // With a user, the token notice reloads both the followed and topic lists.
    NotificationCenter::default_center().post(CommunityService::getTokenSucceedNotification);
    EXPECT_FALSE(focus->isLoadFinish);
    EXPECT_FALSE(topics->isLoadFinish);
    // The post rows come from their layouts, so the recommended posts stay.
    EXPECT_TRUE(recommend->dataArray.empty());
    EXPECT_EQ(recommend->tableView()->number_of_rows_in_section(0), rows);
    ASSERT_TRUE(wait_for([&] { return lists_idle(); }));
    settle();
    // When the followed list's fresh page comes back, the home shows its tip label, found by tag,
    // with kUpdatedTip.
    auto tip =
        std::dynamic_pointer_cast<Label>(home->view()->view_with_tag(KXComAddition::tipLabelTag));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text(), Home::kUpdatedTip);
}

TEST_F(KXComHomeFeedViewControllerTest, CreatedAndDeletedPostsReachTheFollowedListOnly) {
    login_guest("玩家甲");
    show_home();
    auto fresh = std::make_shared<CommunityFeed>();
    fresh->feedID = "fresh";
    fresh->text = "新的";
    auto has_fresh = [&](const std::shared_ptr<KXComFeedTableViewController>& list) {
        for (const auto& style : list->feedStyleList()) {
            if (style->feed()->feedID == "fresh")
                return true;
        }
        return false;
    };
    auto& center = NotificationCenter::default_center();
    // The followed list not shown yet leaves the post to its first load.
    center.post(KXComFeedOperationFinishDelegate::postFeedResultNotification, fresh);
    EXPECT_FALSE(has_fresh(home->focusFeeds()));
    select_tab(Home::FollowingTab);
    // Once shown, the followed list takes the created post; the recommended list never does.
    center.post(KXComFeedOperationFinishDelegate::postFeedResultNotification, fresh);
    EXPECT_TRUE(has_fresh(home->focusFeeds()));
    EXPECT_FALSE(has_fresh(home->recommendFeeds()));
    // The delete notice removes the post from the followed list again.
    center.post(CommunityService::feedDeletedNotification, fresh);
    EXPECT_FALSE(has_fresh(home->focusFeeds()));
}

}  // namespace
}  // namespace lx::test
