/*
 * Checks how WFeedLoginGate::pass handles the action it is handed. For a logged-in user the action
 * runs at once and no screen is pushed. For a visitor the gate shows the login screen and keeps
 * only the latest pending action. That action runs once, only after the first-login walk through
 * profile settings, topics and users returns to the root. A closed login runs nothing.
 */
#include <gtest/gtest.h>

#include "appfeeds/WFeedLoginGate.h"
#include "community/foundation/KXComLoginViewController.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/ui/Button.h"
#include "tests/community/foundation/KXComLoginFixture.h"

namespace lx::test {
namespace {

class WFeedLoginGateTest : public KXComLoginFixture {
protected:
    // Settles first so that a login screen presented by the gate is on top before it is looked up.
    std::shared_ptr<KXComLoginViewController> shown_login() {
        settle();
        return top_as<KXComLoginViewController>();
    }
};

TEST_F(WFeedLoginGateTest, ALoggedInUsersActionRunsAtOnceWithoutALoginScreen) {
    login_guest("玩家甲");
    int runs = 0;
    WFeedLoginGate::pass(root_ref(), [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    settle();
    EXPECT_EQ(top_screen(), root_ref());
}

TEST_F(WFeedLoginGateTest, AVisitorsActionRunsOnceAfterTheLoginAndNeverWhenItIsAbandoned) {
    int abandoned = 0;
    WFeedLoginGate::pass(root_ref(), [&] { ++abandoned; });
    auto login = shown_login();
    ASSERT_TRUE(login);
    login->close();
    // Wait until the login screen is actually gone before checking the counter, so a late run of
    // the abandoned action would still be caught.
    ASSERT_TRUE(until([&] { return !top_as<KXComLoginViewController>(); }));
    EXPECT_EQ(abandoned, 0);

    // A second tap while the login screen is up takes the place of the first.
    int replaced = 0;
    int latest = 0;
    WFeedLoginGate::pass(root_ref(), [&] { ++replaced; });
    WFeedLoginGate::pass(root_ref(), [&] { ++latest; });
    login = shown_login();
    ASSERT_TRUE(login);
    ASSERT_TRUE(driver().tap(login->quickLoginButton()));

    // A first login: the action waits for the end of the walk.
    ASSERT_TRUE(until([&] { return top_as<KXComProfileSettingController>() != nullptr; }));
    EXPECT_EQ(latest, 0);
    // Saving the profile moves the walk on to the topic picks; the action still must not have run.
    top_as<KXComProfileSettingController>()->onClickSave();
    ASSERT_TRUE(until([&] { return top_as<KXComTopicsTableViewController>() != nullptr; }));
    ASSERT_TRUE(tap_text("下一步"));
    ASSERT_TRUE(until([&] { return top_as<KXComUserTableViewController>() != nullptr; }));
    EXPECT_EQ(latest, 0);
    ASSERT_TRUE(tap_text("完成"));
    // Done means both that the action ran and that the walk came back to the root screen, not just
    // one of them.
    ASSERT_TRUE(until([&] { return latest > 0 && top_screen() == root_ref(); }));
    EXPECT_EQ(latest, 1);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(abandoned, 0);
}

}  // namespace
}  // namespace lx::test
