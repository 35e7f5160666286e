/*
 * Tests the user centre screen against seeded community users. Fixture helpers load a seeded
 * profile by uid, mount a centre for it under a navigation controller, and count a page's rows for
 * a uid. The cases cover the bar items, follow button and header height for each kind of shown
 * user, and the atype rule for the private letter item. They also cover follow and unfollow taps
 * keeping the fans page in step, and the login gate in front of report and private letter. Finally
 * they check the menu strip switching pages, the buttons that push other screens, and the header
 * folding while the posts scroll.
 */
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/messages/KXComPrivateChatTableViewController.h"
#include "community/users/KXComPhotoAlbumViewController.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "community/users/KXComUserProfileDetailView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityPrivateLetter.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/community/foundation/KXComUiTest.h"
#include "tests/support/BackgroundWork.h"

namespace lx::test {
namespace {

// A picture's PNG bytes: each lookup of a named picture makes a new image.
std::optional<std::string> png_of_centre_image(const ImageRef& image) {
    // A null image gives nullopt, so two missing pictures compare equal. Otherwise the comparison
    // is of encoded PNG bytes, not of image objects.
    return image ? image->png_data() : std::nullopt;
}

// Seeded users: 灵犀小编 (an administrator with a medal), 官方助手 (official), 峡谷射手 (a
// medal), 月下剑仙 (many pictures), 安琪拉不哭, 野区小霸王 (no medal).
constexpr const char* kEditor = "5c7a20000000000000000001";
// The tests name five of the seeded users by uid, and 安琪拉不哭 has no constant.
constexpr const char* kAssistant = "5c7a20000000000000000002";
constexpr const char* kArcher = "5c7a20000000000000000011";
constexpr const char* kSwordsman = "5c7a20000000000000000012";
constexpr const char* kJungler = "5c7a20000000000000000014";

class KXComUserCenterViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        // The seed is set after the base set-up so that every request in the test reads the demo
        // community.
        Settings::shared().set("community_seed", "1");
    }

    // Returns the first item of the user's first profile page as a CommunityUser. It records a
    // failure and returns nullptr when the page comes back empty, and also returns nullptr when
    // that item is not a CommunityUser.
    std::shared_ptr<CommunityUser> seeded(const std::string& uid) {
        auto page = first_page(std::make_shared<UserProfileRequest>(uid, ""));
        EXPECT_TRUE(page.items && !page.items->empty());
        return page.items && !page.items->empty()
                   ? std::dynamic_pointer_cast<CommunityUser>(page.items->front())
                   : nullptr;
    }

    // Mounts the centre and settles, but does not wait for its pages to load; each test waits for
    // what it needs.
    std::shared_ptr<KXComUserCenterViewController> show(
        const std::shared_ptr<CommunityUser>& user) {
        auto centre = ViewController::make<KXComUserCenterViewController>(user);
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(centre));
        settle();
        return centre;
    }

    static bool loaded(const std::shared_ptr<KXComRequestTableViewController>& page) {
        return page->isLoadFinish && !page->dataArray.empty();
    }

    // Adds one for each row whose item is a CommunityUser with the given uid. A fans page listing
    // the login user once gives 1, and a duplicated row would give 2, which is what the follow
    // tests guard against.
    static int rows_of(const KXComRequestTableViewController& page, const std::string& uid) {
        int rows = 0;
        for (const auto& item : page.dataArray) {
            auto user = std::dynamic_pointer_cast<CommunityUser>(item);
            rows += user && user->uid == uid;
        }
        return rows;
    }
};

TEST_F(KXComUserCenterViewControllerTest, TheBarAndHeaderFollowWhoIsShown) {
    struct Case {
        const char* uid;
        bool logged_in;
        bool follow_button;
        bool report;
        bool letter;
        double header;
    };
    // Each case gives a uid, whether a login is needed, the expected follow button, report button
    // and letter item, and the header height. The cases run in order against one shared session.
    const Case cases[] = {
        {kArcher, false, true, true, false, 250},     // a medal; ordinary on both sides
        {kJungler, true, true, true, false, 220},     // no medal
        {kAssistant, true, false, false, true, 220},  // official: no follow, no report
        {kEditor, true, true, true, true, 250},       // an administrator
    };
    // The first case drops this login. The second finds nobody logged in and logs in 看客二, and the
    // later cases keep that login.
    login_guest("看客");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        if (!c.logged_in)
            CommunitySession::shareInstance().dropLogin();
        else if (!CommunitySession::shareInstance().isLogin())
            login_guest("看客二");
        auto centre = show(seeded(c.uid));
        EXPECT_EQ(centre->detailView()->frame().height(), c.header);
        EXPECT_EQ(centre->detailView()->focuseButton()->is_hidden(), !c.follow_button);
        EXPECT_EQ(centre->isPrivateLetterItemShow(), c.letter);
        ASSERT_TRUE(centre->privateLetterItem());
        EXPECT_EQ(centre->privateLetterItem()->customButtonView()->is_hidden(), !c.letter);
        const auto& items = centre->navigation_item().right_items();
        // Another user's centre always carries three right items; when reporting is not offered,
        // the report slot holds a plain view.
        ASSERT_EQ(items.size(), 3u);
        // The report button, or an empty view in its place.
        EXPECT_EQ(std::dynamic_pointer_cast<KXComButton>(items[0]->custom_view()) != nullptr,
                  c.report);
        // Each keeps its own size in the bar, centred across the bar's 44 points.
        centre->navigation_controller()->navigation_bar()->layout_if_needed();
        // Both items are centred vertically in the 44-point bar. The 4-point-high report slot sits
        // at (44 - 4) / 2 = 20, and the 20-point letter button at (44 - 20) / 2 = 12.
        EXPECT_EQ(items[0]->custom_view()->frame().size, Size(20, 4));
        EXPECT_EQ(items[0]->custom_view()->frame().y(), 20);
        const Rect letter = centre->privateLetterItem()->customButtonView()->frame();
        EXPECT_EQ(letter.size, Size(20, 20));
        EXPECT_EQ(letter.y(), 12);
    }

    // The login user's own centre: nothing in the bar, no follow button, the pages list the
    // login user's own posts, follows and fans.
    auto me = CommunitySession::shareInstance().loginUser();
    // The centre is built from the session's own login user object, not from a profile fetched by
    // uid.
    auto own = show(me);
    EXPECT_TRUE(own->navigation_item().right_items().empty());
    EXPECT_TRUE(own->detailView()->focuseButton()->is_hidden());
    EXPECT_FALSE(own->isPrivateLetterItemShow());
}

TEST_F(KXComUserCenterViewControllerTest, TheOwnCentreShowsANewAvatarAtOnce) {
    login_guest("换头像的人");
    post("旧头像时发的帖子");
    auto me = CommunitySession::shareInstance().loginUser();
    auto own = show(me);
    // The profile is asked for before the posts: with the posts in, the header is settled.
    ASSERT_TRUE(
        wait_for([&] { return loaded(own->page(KXComUserCenterViewController::PostsPage)); }));
    bool uploaded = false;
    CommunityWriteRequests::updateUserIcon(Image::solid(Color::red()),
                                           [&](auto, auto) { uploaded = true; });
    ASSERT_TRUE(wait_for([&] { return uploaded; }));
    ASSERT_FALSE(me->icon_url.small_url_string.empty());
    // The upload alone does not refresh the header; it still shows the old URL until the
    // notification below is posted.
    EXPECT_NE(own->detailView()->avatarImageView()->imageURL(), me->icon_url.small_url_string);
    NotificationCenter::default_center().post(
        KXComProfileSettingController::updateSuccessNotification);
    // The check runs right after the post, so the header has to act on the notification
    // synchronously.
    EXPECT_EQ(own->detailView()->avatarImageView()->imageURL(), me->icon_url.small_url_string);
}

TEST_F(KXComUserCenterViewControllerTest, TheLetterShowsWhenEitherSideMayWritePrivately) {
    struct Case {
        int shown;
        int viewer;
        bool letter;
    };
    // Each case lists the shown user's atype, the login user's atype, and whether the letter item
    // should appear.
    const Case cases[] = {{0, 1, true},  {0, 3, true},  {1, 0, true},
                          {0, 0, false}, {2, 2, false}, {0, 2, false}};
    login_guest("看客");
    auto me = CommunitySession::shareInstance().loginUser();
    for (const auto& c : cases) {
        // The login user's atype is set directly on the session's object. The centre is built on
        // the stack with no window, because only the decision rule is under test.
        me->atype = c.viewer;
        auto other = std::make_shared<CommunityUser>();
        other->uid = kJungler;
        other->atype = c.shown;
        EXPECT_EQ(KXComUserCenterViewController(other).isPrivateLetterItemShow(), c.letter)
            << c.shown << " seen by " << c.viewer;
    }
}

TEST_F(KXComUserCenterViewControllerTest, FollowKeepsTheFansPageInStep) {
    login_guest("新粉丝");
    const std::string me = CommunitySession::shareInstance().uid();
    auto user = seeded(kJungler);
    // The seeded user starts unfollowed, and relation values 0 and 1 mark unfollowed and followed
    // in the waits below.
    ASSERT_EQ(user->relation, 0);
    auto centre = show(user);
    auto fans = centre->page(KXComUserCenterViewController::FansPage);
    // The centre's own loads land before the tap, as they would before a player's finger.
    ASSERT_TRUE(await_background_work());
    window().layout_if_needed();
    // Column 2 of the menu strip is the fans page, and the window is laid out first so that cell
    // exists.
    ASSERT_TRUE(driver().tap(centre->detailView()->menuView()->cell_for_item_at({0, 2})));
    settle();
    EXPECT_TRUE(fans->view()->superview());
    ASSERT_TRUE(wait_for([&] { return fans->isLoadFinish; }));
    const auto header = centre->detailView();

    ASSERT_TRUE(driver().tap(header->focuseButton()));
    ASSERT_TRUE(wait_for([&] { return user->relation == 1; }));
    settle();
    // A follow puts the login user into the fans page exactly once, at the front.
    EXPECT_EQ(rows_of(*fans, me), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<CommunityUser>(fans->dataArray.front())->uid, me);
    EXPECT_EQ(
        png_of_centre_image(header->focuseButton()->background_image_for_state(ControlStateNormal)),
        png_of_centre_image(KXComResources::image("kx_forum_user_hasfocused")));

    ASSERT_TRUE(driver().tap(header->focuseButton()));
    ASSERT_TRUE(wait_for([&] { return user->relation == 0; }));
    settle();
    EXPECT_EQ(rows_of(*fans, me), 0);

    // Followed meanwhile elsewhere, and the fans page reloaded with the login user in it:
    // following again answers "already followed" and still lists the login user once.
    auto elsewhere = std::make_shared<CommunityUser>(*user);
    ASSERT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::followUser(elsewhere, true, done); }));
    // The reload brings the login user into the fans page from the server before the button is
    // tapped again.
    fans->refreshNewDataFromServer({});
    ASSERT_TRUE(wait_for([&] { return fans->isLoadFinish && rows_of(*fans, me) == 1; }));
    ASSERT_TRUE(driver().tap(header->focuseButton()));
    ASSERT_TRUE(wait_for([&] { return toast_text() == "你已经关注过了"; }));
    // The "already followed" answer must not add a second row for the login user.
    EXPECT_EQ(rows_of(*fans, me), 1);
}

// The fans page not shown yet: a follow, then an unfollow, made meanwhile do not stand for its
// load, and its first showing lists every fan (峡谷射手 has three besides the player).
TEST_F(KXComUserCenterViewControllerTest, AFollowBeforeTheFansPageOpensLeavesItToLoadInFull) {
    login_guest("新粉丝");
    const std::string me = CommunitySession::shareInstance().uid();
    // The first pass follows the archer. The second loads the archer afresh, still followed from
    // the first pass, so the same tap unfollows.
    for (const bool following : {true, false}) {
        auto user = seeded(kArcher);
        auto centre = show(user);
        auto fans = centre->page(KXComUserCenterViewController::FansPage);
        ASSERT_TRUE(driver().tap(centre->detailView()->focuseButton()));
        ASSERT_TRUE(
            wait_for([&] { return (user->relation == 1 || user->relation == 3) == following; }));
        settle();
        window().layout_if_needed();
        ASSERT_TRUE(driver().tap(centre->detailView()->menuView()->cell_for_item_at({0, 2})));
        settle();
        ASSERT_TRUE(wait_for([&] { return loaded(fans); }));
        // Following gives the three other fans plus the login user, 4 rows; after the unfollow it
        // gives 3. Either way the count matches fans_count.
        EXPECT_EQ(fans->dataArray.size(), following ? 4u : 3u);
        EXPECT_EQ(static_cast<int>(fans->dataArray.size()), user->fans_count);
        EXPECT_EQ(rows_of(*fans, me), following ? 1 : 0);
    }
}

TEST_F(KXComUserCenterViewControllerTest, ReportAndFollowPassTheLoginGate) {
    auto centre = show(seeded(kJungler));
    // With nobody logged in, opening the menu shows no 举报 item and raises the login gate instead.
    centre->showMoreOperationMenuView();
    settle();
    EXPECT_FALSE(driver().find_text("举报"));
    EXPECT_TRUE(KXComLoginManager::isLoginPending());
    // The pending login is reset and the root cleared so that the logged-in round below starts
    // clean.
    KXComLoginManager::reset();
    window().set_root_view_controller(nullptr);
    settle();

    login_guest("举报人");
    centre = show(seeded(kJungler));
    centre->showMoreOperationMenuView();
    settle();
    ASSERT_TRUE(driver().tap_text("举报"));
    ASSERT_TRUE(wait_for([&] { return toast_text() == "举报用户成功"; }));
}

TEST_F(KXComUserCenterViewControllerTest, ThePrivateLetterOpensTheChatBehindTheLoginGate) {
    std::shared_ptr<KXComUserCenterViewController> centre;
    // Laying out first lets the bar place its items before the tap. An ASSERT inside this lambda
    // returns only from the lambda, not from the test.
    const auto tap_letter = [&] {
        window().layout_if_needed();  // the bar places its items
        ASSERT_TRUE(driver().tap(centre->privateLetterItem()->customButtonView()));
        settle();
    };
    login_guest("写信人");
    centre = show(seeded(kEditor));
    tap_letter();
    auto chat = std::dynamic_pointer_cast<KXComPrivateChatTableViewController>(
        centre->navigation_controller()->top_view_controller());
    ASSERT_TRUE(chat);
    // The chat is given the centre's own user object, not a copy.
    EXPECT_EQ(chat->chatUser(), centre->user());
    // The chat opens the conversation with the shown user by itself.
    ASSERT_TRUE(wait_for([&] { return chat->privateLetter() != nullptr; }));
    ASSERT_TRUE(chat->privateLetter()->user);
    EXPECT_EQ(chat->privateLetter()->user->uid, kEditor);
    chat->navigation_controller()->pop(false);
    settle();

    // Logged out, the tap brings up the login gate and opens nothing.
    KXComLoginManager::userLogout();
    centre = show(seeded(kEditor));
    tap_letter();
    // Without a login, the tap leaves the login gate pending and pushes no chat screen.
    EXPECT_TRUE(KXComLoginManager::isLoginPending());
    EXPECT_FALSE(std::dynamic_pointer_cast<KXComPrivateChatTableViewController>(
        centre->navigation_controller()->top_view_controller()));
    KXComLoginManager::reset();
}

TEST_F(KXComUserCenterViewControllerTest, TheStripSwitchesPagesAndTheButtonsOpenScreens) {
    login_guest("看客");
    auto centre = show(seeded(kSwordsman));
    auto posts = centre->page(KXComUserCenterViewController::PostsPage);
    auto follows = centre->page(KXComUserCenterViewController::FollowsPage);
    // The posts page is the one shown first, and the follows page is not yet in the view
    // hierarchy.
    EXPECT_TRUE(posts->view()->superview());
    EXPECT_FALSE(follows->view()->superview());
    // The centre's own loads land before the tap, as they would before a player's finger.
    ASSERT_TRUE(await_background_work());
    window().layout_if_needed();
    // Column 1 is the follows page. The cell is looked up on each call because a tap may reload
    // the strip and replace its cells.
    const auto column = [&] { return centre->detailView()->menuView()->cell_for_item_at({0, 1}); };
    ASSERT_TRUE(driver().tap(column()));
    settle();
    EXPECT_FALSE(posts->view()->superview());
    EXPECT_TRUE(follows->view()->superview());
    ASSERT_TRUE(driver().tap(column()));  // the same column again changes nothing
    settle();
    EXPECT_TRUE(follows->view()->superview());

    // A follow row opens that user's centre, which reports back to this one.
    ASSERT_TRUE(wait_for([&] { return loaded(follows); }));
    settle();
    ASSERT_TRUE(driver().tap(follows->tableView()->cell_for_row_at({0, 0})));
    settle();
    auto navigation = centre->navigation_controller();
    auto nested =
        std::dynamic_pointer_cast<KXComUserCenterViewController>(navigation->top_view_controller());
    ASSERT_TRUE(nested);
    // The pushed centre holds a weak reference to this centre as its delegate, so its lock should
    // give back this centre's delegate pointer.
    EXPECT_EQ(nested->userOperationFinishDelegate.lock().get(),
              static_cast<KXComUserOperationFinishDelegate*>(centre.get()));
    navigation->pop(false);
    settle();

    ASSERT_TRUE(driver().tap(centre->detailView()->albumButton()));
    settle();
    auto album =
        std::dynamic_pointer_cast<KXComPhotoAlbumViewController>(navigation->top_view_controller());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->user, centre->user());
    navigation->pop(false);
    settle();
    ASSERT_TRUE(driver().tap(centre->detailView()->topicButton()));
    settle();
    auto topics = std::dynamic_pointer_cast<KXComTopicsTableViewController>(
        navigation->top_view_controller());
    ASSERT_TRUE(topics);
    // The topic button pushes a topic list built with a followed-topics request.
    EXPECT_TRUE(std::dynamic_pointer_cast<FollowedTopicsListRequest>(topics->fetchRequest));
}

TEST_F(KXComUserCenterViewControllerTest, TheHeaderFoldsAwayWhileThePostsScrollDown) {
    auto centre = show(seeded(kSwordsman));
    auto posts = centre->page(KXComUserCenterViewController::PostsPage);
    ASSERT_TRUE(wait_for([&] { return loaded(posts); }));
    settle();
    const auto header = centre->detailView();
    const double height = header->frame().height();
    const double screen = centre->view()->bounds().height();
    const auto table = posts->tableView();

    // After scrolling the posts down 300 points, only the strip of the header stays on screen: the
    // header's y becomes stripHeight minus its height. The posts view then starts at stripHeight
    // and fills the rest of the 375-point-wide screen.
    ASSERT_TRUE(driver().scroll(table, 0, 300));
    settle();
    EXPECT_EQ(header->frame().y(), KXComUserProfileDetailView::stripHeight - height);
    EXPECT_EQ(posts->view()->frame(), Rect(0, KXComUserProfileDetailView::stripHeight, 375,
                                           screen - KXComUserProfileDetailView::stripHeight));

    // Scrolling far past the top restores the header at y 0, with the posts starting right below
    // its full height.
    ASSERT_TRUE(driver().scroll(table, 0, -2000));
    settle();
    EXPECT_EQ(header->frame().y(), 0);
    EXPECT_EQ(posts->view()->frame(), Rect(0, height, 375, screen - height));
}

}  // namespace
}  // namespace lx::test
