/*
 * Tests the followed-posts list as the home screen builds it, first for a guest and then after a
 * login from its own prompt. SetUp creates the list with a FollowedFeedsListRequest constructed
 * with 20, sets its flags, wraps it in a community navigation controller at the window root and
 * settles. The guest test checks the login cover and that both pull methods end the refresh
 * without a request. The login test removes the cover, then shows that a new post reaches the list
 * only after refreshData, and that reappearing keeps the compose button.
 */
#include <gtest/gtest.h>

#include "community/feeds/KXComFocusFeedTableViewController.h"
#include "community/foundation/KXComLoginViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/widgets/RefreshControl.h"
#include "services/community/CommunityListRequests.h"
#include "tests/community/foundation/KXComLoginFixture.h"

namespace lx::test {
namespace {

// The cover's prompt text; the tests find the label by this text and later expect it to be gone
// after login.
constexpr const char* kPrompt = "您登陆后，服务器君才知道您关注的话题哦~";

// The list as the home screen makes it, shown to a guest.
class KXComFocusFeedTableViewControllerTest : public KXComLoginFixture {
protected:
    // The base fixture must set up first so that window() and the driver exist. The two flags are
    // set before the list enters the window and settle() runs, so its first appearance already
    // sees them.
    void SetUp() override {
        KXComLoginFixture::SetUp();
        list = ViewController::make<KXComFocusFeedTableViewController>(
            std::make_shared<FollowedFeedsListRequest>(20));
        list->isShowEditButton = true;
        list->feedCellBgViewTopEdge = 0;
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(list));
        settle();
    }

    // A missing edit button counts as not shown, the same as a hidden one.
    bool composeShown() const { return list->editButton() && !list->editButton()->is_hidden(); }

    std::shared_ptr<KXComFocusFeedTableViewController> list;
};

TEST_F(KXComFocusFeedTableViewControllerTest, AGuestGetsThePromptAndPullingOnlyEndsTheRefresh) {
    // The cover must sit on the list's own view and be its last subview, which places it in front
    // of the table.
    ASSERT_TRUE(list->loginView);
    EXPECT_EQ(list->loginView->superview(), list->view());
    EXPECT_EQ(list->view()->subviews().back(), list->loginView) << "in front of the list";
    auto prompt = std::dynamic_pointer_cast<Label>(driver().find_text(kPrompt));
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(driver().is_visible(*prompt));
    auto button = std::dynamic_pointer_cast<Button>(driver().find_text("立即登录"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame().size, Size(150, 45));
    EXPECT_FALSE(composeShown());

    // Both pull paths run with the spinner started first. For a guest each must stop the spinner
    // and leave isLoadFinish true, which shows no request went out.
    for (auto pull : {&KXComFocusFeedTableViewController::refreshData,
                      &KXComFocusFeedTableViewController::loadMoreData}) {
        list->refreshControl()->begin_refreshing();
        ((*list).*pull)();
        EXPECT_FALSE(list->refreshControl()->is_refreshing());
        EXPECT_TRUE(list->isLoadFinish) << "nothing asked of the server";
    }
    EXPECT_FALSE(composeShown());
}

TEST_F(KXComFocusFeedTableViewControllerTest, ALoginFromThePromptShowsTheListEmptyUntilPulled) {
    // Login path: tap the prompt's button, expect the login screen on top, take its quick login,
    // then let walk_first_login finish the first-login steps for this list.
    ASSERT_TRUE(tap_text("立即登录"));
    auto login = top_as<KXComLoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(driver().tap(login->quickLoginButton()));
    walk_first_login(list);
    EXPECT_FALSE(list->loginView->superview());
    EXPECT_FALSE(driver().find_text(kPrompt));

    // The user's own posts are among the followed ones: one there, not shown before a pull.
    post("我的第一条");
    settle();
    // Posting does not push the post into the list; dataArray stays empty until a pull asks the
    // server.
    EXPECT_TRUE(list->dataArray.empty());
    list->refreshData();
    // wait_for polls until the load has finished with exactly the one post just made.
    ASSERT_TRUE(wait_for([&] { return list->isLoadFinish && list->dataArray.size() == 1; }));

    // Shown again: the list with its compose button.
    auto navigation = list->navigation_controller();
    // An unanimated push then pop makes the list disappear and appear again. Coming back must not
    // bring the cover back and must show the compose button.
    navigation->push(ViewController::make<ViewController>(), false);
    settle();
    navigation->pop(false);
    settle();
    EXPECT_FALSE(list->loginView->superview());
    EXPECT_TRUE(composeShown());
}

}  // namespace
}  // namespace lx::test
