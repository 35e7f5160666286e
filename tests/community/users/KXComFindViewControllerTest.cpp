/*
 * Drives the find screen through the UI driver against the seeded community. It checks what each
 * table row, the info bar and the settings button open, first for a logged-in guest and then for a
 * visitor who is sent to the login. It also checks how the unread dot on the "我的消息" row follows
 * the session's counts. The fixture pushes the screen onto the root navigation stack. Its helpers
 * scroll a row into view before touching it and return to the screen only after the refresh that
 * the return starts has landed. TearDown puts back the session's unread counts and the location
 * authorization, which are shared between tests.
 */
#include "community/users/KXComFindViewController.h"

#include <gtest/gtest.h>

#include "community/feeds/KXComFavouratesViewController.h"
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComNearbyFeedViewController.h"
#include "community/foundation/KXComLoginViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/messages/KXComNoticeSystemViewController.h"
#include "community/users/KXComFindTableViewCell.h"
#include "community/users/KXComPhotoAlbumViewController.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "community/users/KXComUserInfoBar.h"
#include "community/users/KXComUserNearbyViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "tests/community/foundation/KXComLoginFixture.h"

namespace lx::test {
namespace {

using Discover = KXComDiscoverViewController;

class KXComFindViewControllerTest : public KXComLoginFixture {
protected:
    // The seeded community must be in place before any test logs in or shows the screen, so it
    // follows the base SetUp directly.
    void SetUp() override {
        KXComLoginFixture::SetUp();
        use_seeded_community();
    }
    void TearDown() override {
        // The unread model and the authorization status outlive a single test; without these
        // resets a count or a WhenInUse set by one test would reach the next. The base TearDown
        // runs last, after the state it may rely on is reset.
        CommunitySession::shareInstance().unReadNoticeModel() = {};
        LocationManager::set_authorization_status(LocationAuthorization::NotDetermined);
        KXComLoginFixture::TearDown();
    }

    // The push has no animation and is settled, so the table has its rows before cell() or
    // tap_row() is called; find stays null until this runs.
    void show_find() {
        find = ViewController::make<KXComFindViewController>();
        root().navigation_controller()->push(find, false);
        settle();
    }

    // The row's cell, scrolled into view.
    std::shared_ptr<KXComFindTableViewCell> cell(int section, int row) {
        auto table = find->tableView();
        // Layout after the scroll lets the table make the row's cell at its new position before it
        // is fetched; the cast yields null if that cell is not a KXComFindTableViewCell.
        table->scroll_rect_to_visible(table->rect_for_row_at({section, row}), false);
        table->layout_if_needed();
        return std::dynamic_pointer_cast<KXComFindTableViewCell>(
            table->cell_for_row_at({section, row}));
    }

    void tap_row(int section, int row) {
        // The first call only scrolls. After settling and laying the window out, the cell is
        // fetched again so the tap reaches the cell the table now shows.
        cell(section, row);
        settle();
        window().layout_if_needed();
        auto shown = cell(section, row);
        // An ASSERT inside this helper returns from the helper only, so the calling test goes on
        // after a failure here.
        ASSERT_TRUE(shown);
        ASSERT_TRUE(driver().tap(shown));
        settle();
    }

    // The table makes a new bar each time it lays its header out.
    void tap_info_bar() {
        // Scrolling to the top puts the header on screen. The bar is read from find after the
        // layout, since a bar held from an earlier layout is no longer the one shown.
        find->tableView()->set_content_offset({0, 0});
        settle();
        window().layout_if_needed();
        ASSERT_TRUE(driver().tap(find->userInfoBar()));
    }

    std::shared_ptr<ViewController> top() {
        return find->navigation_controller()->top_view_controller();
    }

    // Back on the find screen once the refresh its return starts has landed, so that the next
    // tap does not meet a table reloading under it.
    void back_to_find() {
        // The first settle finishes the pop, the background work lets the refresh land, and the
        // last settle applies its result to the table.
        find->navigation_controller()->pop_to(find, false);
        settle();
        settle_background_work();
        settle();
    }

    void set_unread(int comments) {
        // The count is written straight into the session. The notification makes the screen read
        // it again, and the table layout places the dot before the test reads its frame.
        CommunitySession::shareInstance().unReadNoticeModel().notiByCommentCount = comments;
        NotificationCenter::default_center().post(CommunityService::unreadRefreshNotification);
        settle();
        find->tableView()->layout_if_needed();
    }

    std::shared_ptr<KXComFindViewController> find;
};

TEST_F(KXComFindViewControllerTest, EveryRowOpensItsScreenForAUser) {
    auto user = login_guest("玩家甲");
    show_find();
    // The settings button stands in the bar at its own size, centred across the bar.
    auto bar = find->navigation_controller()->navigation_bar();
    bar->layout_if_needed();
    EXPECT_EQ(find->settingButton()->superview(), bar);
    EXPECT_EQ(find->settingButton()->frame().size, Size(20, 20));
    EXPECT_EQ(find->settingButton()->frame().y(), 12);
    EXPECT_EQ(find->tableView()->number_of_sections(), 3);
    EXPECT_EQ(cell(1, 0)->titleNameLabel()->text(), "我的消息");
    EXPECT_EQ(cell(2, 4)->titleNameLabel()->text(), "话题推荐");
    // Set before the taps so the two nearby rows run with location allowed; TearDown puts it back
    // to NotDetermined.
    LocationManager::set_authorization_status(LocationAuthorization::WhenInUse);

    // An empty title means the screen's title is not checked; is picks out the expected screen
    // from the top of the stack.
    struct Case {
        int section, row;
        std::function<bool(const std::shared_ptr<ViewController>&)> is;
        std::string title;
    };
    // The typed null pointer only carries a type. For example,
    // kind((KXComFavouratesViewController*)nullptr) matches any top screen that casts to that
    // controller.
    auto kind = [](auto* sample) {
        using Screen = std::remove_pointer_t<decltype(sample)>;
        return [](const std::shared_ptr<ViewController>& screen) {
            return std::dynamic_pointer_cast<Screen>(screen) != nullptr;
        };
    };
    auto feeds_of = [](const char* kind_name) {
        // Matches a feed list by the kind name its request reports; a list without a request fails
        // instead of being dereferenced.
        return [kind_name](const std::shared_ptr<ViewController>& screen) {
            auto list = std::dynamic_pointer_cast<KXComFeedTableViewController>(screen);
            return list && list->fetchRequest && list->fetchRequest->kindName() == kind_name;
        };
    };
    const Case cases[] = {
        {1, 0, kind((KXComNoticeSystemViewController*)nullptr), ""},
        {1, 1, kind((KXComFavouratesViewController*)nullptr), "我的收藏"},
        {1, 2, feeds_of("FriendFeeds"), "好友圈"},
        {1, 3,
         [&](const std::shared_ptr<ViewController>& screen) {
             auto list = std::dynamic_pointer_cast<KXComTopicsTableViewController>(screen);
             // The followed-topics request must be built for the logged-in guest's uid, not only
             // be of the right type.
             auto request =
                 list ? std::dynamic_pointer_cast<FollowedTopicsListRequest>(list->fetchRequest)
                      : nullptr;
             return request && request->uid == user->uid;
         },
         "关注话题"},
        {1, 4,
         [&](const std::shared_ptr<ViewController>& screen) {
             auto album = std::dynamic_pointer_cast<KXComPhotoAlbumViewController>(screen);
             return album && album->user && album->user->uid == user->uid;
         },
         ""},
        // Its title shows in a title view of its own.
        {2, 0, kind((KXComNearbyFeedViewController*)nullptr), ""},
        {2, 1, kind((KXComUserNearbyViewController*)nullptr), "附近用户"},
        {2, 2, feeds_of("NewFeeds"), "实时内容"},
        {2, 3,
         [](const std::shared_ptr<ViewController>& screen) {
             auto list = std::dynamic_pointer_cast<KXComUserTableViewController>(screen);
             return list && list->fetchRequest &&
                    list->fetchRequest->kindName() == "RecommendedUsers";
         },
         "用户推荐"},
        {2, 4,
         [](const std::shared_ptr<ViewController>& screen) {
             auto list = std::dynamic_pointer_cast<KXComTopicsTableViewController>(screen);
             return list && list->fetchRequest &&
                    list->fetchRequest->kindName() == "RecommendedTopics";
         },
         "推荐话题"},
    };
    // Each case taps, checks and goes back before the next tap. SCOPED_TRACE tags any failure with
    // "section,row".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.section) + "," + std::to_string(c.row));
        tap_row(c.section, c.row);
        EXPECT_TRUE(c.is(top()));
        if (!c.title.empty()) {
            EXPECT_EQ(top()->title(), c.title);
        }
        back_to_find();
    }

    // A recommended user's row opens that user's centre.
    tap_row(2, 3);
    auto users = std::dynamic_pointer_cast<KXComUserTableViewController>(top());
    // The list loads asynchronously, so row 0 is tapped only after a page with at least one user
    // has arrived.
    ASSERT_TRUE(until([&] { return users->isLoadFinish && !users->dataArray.empty(); }));
    auto first = std::dynamic_pointer_cast<CommunityUser>(users->dataArray.front());
    ASSERT_TRUE(driver().tap(users->tableView()->cell_for_row_at({0, 0})));
    settle();
    auto centre = std::dynamic_pointer_cast<KXComUserCenterViewController>(top());
    ASSERT_TRUE(centre);
    // Comparing shared pointers compares the objects, so the centre must hold the list's own first
    // user and not an equal copy.
    EXPECT_EQ(centre->user(), first);
    back_to_find();

    // The info bar opens the user's own centre; the settings button the profile settings.
    tap_info_bar();
    // tap_info_bar does not settle after its tap, so the push it starts is settled here.
    settle();
    centre = std::dynamic_pointer_cast<KXComUserCenterViewController>(top());
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->user()->uid, user->uid);
    back_to_find();
    ASSERT_TRUE(driver().tap(find->settingButton()));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<KXComProfileSettingController>(top()));
}

TEST_F(KXComFindViewControllerTest, AVisitorWhoAbandonsTheLoginStaysWhereTheyWere) {
    show_find();
    // These three rows need a login. Closing the login each time must leave the find screen on
    // top, with nothing pushed behind it.
    for (auto [section, row] : {std::pair{1, 0}, std::pair{1, 4}, std::pair{2, 1}}) {
        SCOPED_TRACE(std::to_string(section) + "," + std::to_string(row));
        tap_row(section, row);
        // The login is waited for rather than expected at once, because it may appear only after
        // the tap has been handled.
        ASSERT_TRUE(until([&] { return top_as<KXComLoginViewController>() != nullptr; }));
        top_as<KXComLoginViewController>()->close();
        ASSERT_TRUE(until([&] { return top_screen() == find; }));
        EXPECT_EQ(top(), find);
    }
    // So do the settings button and the info bar.
    ASSERT_TRUE(driver().tap(find->settingButton()));
    ASSERT_TRUE(until([&] { return top_as<KXComLoginViewController>() != nullptr; }));
    top_as<KXComLoginViewController>()->close();
    ASSERT_TRUE(until([&] { return top_screen() == find; }));

    // The latest posts, recommended users and recommended topics need no login.
    for (int row : {2, 3, 4}) {
        tap_row(2, row);
        EXPECT_NE(top(), find);
        EXPECT_FALSE(top_as<KXComLoginViewController>());
        back_to_find();
    }

    // The info bar logs the visitor in and only refreshes itself.
    tap_info_bar();
    ASSERT_TRUE(until([&] { return top_as<KXComLoginViewController>() != nullptr; }));
    // The quick login is followed through the first-login steps. Afterwards the stack must still
    // end at find, and the bar's login tip must be hidden.
    top_as<KXComLoginViewController>()->onClickLogin(KXComLoginViewController::quickLoginTag);
    walk_first_login(find);
    EXPECT_EQ(top(), find);
    EXPECT_TRUE(find->userInfoBar()->loginTip()->is_hidden());
}

TEST_F(KXComFindViewControllerTest, TheUnreadDotFollowsTheCountsAndGoesBeforeTheNotices) {
    login_guest("玩家乙");
    show_find();
    // No dot view exists until some unread count has been posted.
    EXPECT_FALSE(find->userMessageView());
    set_unread(2);
    auto dot = find->userMessageView();
    ASSERT_TRUE(dot);
    auto notices = cell(1, 0);
    auto title = notices->titleNameLabel();
    EXPECT_EQ(dot->superview(), notices->content_view());
    EXPECT_FALSE(dot->is_hidden());
    EXPECT_EQ(dot->frame().size, Size(7, 7));
    // The dot starts 2 points past the end of the title text. For example, a title at x 50 whose
    // text fits in 56 points puts the dot at x 108.
    EXPECT_EQ(dot->frame().x(), title->frame().x() + title->size_that_fits({1e6, 21}).width + 2);
    EXPECT_EQ(dot->center().y, title->frame().y() + 11);

    set_unread(0);
    EXPECT_TRUE(dot->is_hidden());

    // Back from the background the counts are asked again, and the dot follows the answer.
    auto& counts = CommunitySession::shareInstance().unReadNoticeModel();
    // -5 serves as a marker; the wait below ends once a fresh answer after the foreground
    // notification has replaced it.
    set_unread(-5);
    NotificationCenter::default_center().post(Application::kWillEnterForegroundNotification);
    ASSERT_TRUE(until([&] { return counts.notiByCommentCount != -5; }));
    find->tableView()->layout_if_needed();
    // The dot is checked against whatever total the answer gave, so the test holds for any seeded
    // count.
    EXPECT_EQ(dot->is_hidden(), counts.totalNotiCount() == 0);

    // Tapping "我的消息" hides the dot, then opens the notices.
    set_unread(1);
    EXPECT_FALSE(dot->is_hidden());
    // tap_row settles after the tap, so both the hiding and the push have happened by the next
    // check.
    tap_row(1, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<KXComNoticeSystemViewController>(top()));
    EXPECT_TRUE(dot->is_hidden());
}

TEST_F(KXComFindViewControllerTest, ALongTitlePutsTheDotInsideTheRow) {
    // A title long enough to pass the row's width tests the other placement: the dot is kept
    // inside the row, 2 points before the content view's right edge, for example at x 373 for a
    // width of 375.
    use_strings_table({{"kx_news_notice", "我的消息我的消息我的消息我的消息我的消息我的消息"}});
    login_guest("玩家丙");
    show_find();
    set_unread(1);
    auto dot = find->userMessageView();
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->frame().x(), cell(1, 0)->content_view()->bounds().width() - 2);
}

}  // namespace
}  // namespace lx::test
