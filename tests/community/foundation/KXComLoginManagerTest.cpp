/*
 * Tests the login gate's static API through the fixture's real screens. They cover an immediate
 * answer when already logged in or when the client store cannot open, and the guest and QQ
 * first-login walk with each way out of it. They also check cancellation when a call is abandoned
 * or replaced, refused tokens and names, and the notices that present a login or an alert. URL
 * handling by the installed handler and the name-character rule are covered too. Each test counts
 * what its Heard completion received to check that a gate call completes exactly once.
 */
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComLoginViewController.h"
#include "community/messages/KXComMessageManager.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"
#include "tests/community/foundation/KXComLoginFixture.h"
#include "tests/support/UnopenableClientStore.h"

namespace lx::test {
namespace {

class KXComLoginManagerTest : public KXComLoginFixture {
protected:
    // Taps the guest button and waits for the login to leave the login screen.
    void login_as_guest(const std::shared_ptr<KXComLoginViewController>& login) {
        // Waits only until the login screen leaves the top; callers then wait for the walk or the
        // completion themselves.
        ASSERT_TRUE(driver().tap(login->quickLoginButton()));
        ASSERT_TRUE(until([&] { return !top_as<KXComLoginViewController>(); }));
    }
};

TEST_F(KXComLoginManagerTest, LoggedInCallerHearsAtOnceWithoutAScreen) {
    auto user = login_guest("玩家甲");
    Heard heard;
    // Already logged in, the gate completes synchronously, before any settle, with the session's
    // user and presents nothing.
    KXComLoginManager::performLogin_completion(root_ref(), hear(heard));
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.user, user);
    EXPECT_FALSE(heard.error);
    settle();
    EXPECT_FALSE(root().presented_view_controller());
}

// Without the client store nothing of the login is restored, and no login could be kept: the
// gate says why at once, as the lists do, instead of showing a login screen that cannot log in.
TEST_F(KXComLoginManagerTest, WhileTheClientStoreCannotOpenACallHearsWhyWithoutALoginScreen) {
    const auto user = login_guest("常驻玩家");
    for_each_unopenable_client_store([&] {
        EXPECT_EQ(toast_after([&] {
                      Heard heard;
                      // The completion must already have run when performLogin_completion returns;
                      // the toast is read only afterwards, through toast_after.
                      KXComLoginManager::performLogin_completion(root_ref(), hear(heard));
                      EXPECT_EQ(heard.calls, 1);
                      EXPECT_FALSE(heard.user);
                      ASSERT_TRUE(heard.error);
                      EXPECT_EQ(heard.error->code, 90003);
                  }),
                  "社区数据无法打开，暂时无法访问请见谅。");
        EXPECT_FALSE(root().presented_view_controller());
        EXPECT_FALSE(KXComLoginManager::isLoginPending());
    });
    // Once the store opens again the earlier login is still in place, and the gate hands back the
    // session's user.
    ASSERT_TRUE(KXComLoginManager::isLogin());
    Heard heard;
    KXComLoginManager::performLogin_completion(root_ref(), hear(heard));
    EXPECT_EQ(heard.user, CommunitySession::shareInstance().loginUser());
    EXPECT_EQ(heard.user->uid, user->uid);
}

TEST_F(KXComLoginManagerTest, GuestFirstLoginWalksOnceAndNeverAgain) {
    int login_notices = 0;
    auto token = NotificationCenter::default_center().add_observer(
        KXComLoginManager::loginSucceedNotification, [&](const Notification&) { ++login_notices; });
    std::vector<std::string> aliases;
    auto messages = std::make_shared<KXComMessageDelegate>();
    // The delegate refuses every alias with an error, which is what makes the manager set the
    // retry flag checked below.
    messages->addAlias_type_response = [&](const std::string& alias, const std::string& type,
                                           KXComMessageDelegate::Response response) {
        aliases.push_back(alias + "/" + type);
        response(nlohmann::json::object(), lx::Error{"push", 1, "offline"});
    };
    KXComMessageManager::setMessageDelegate(messages);

    Heard heard;
    login_as_guest(open_login(heard));
    walk_first_login();
    ASSERT_EQ(heard.calls, 1);
    ASSERT_TRUE(heard.user);
    EXPECT_FALSE(heard.error);
    EXPECT_EQ(heard.user->name, "游客");
    // The success notice fires once for the whole login and walk, not once per screen.
    EXPECT_EQ(login_notices, 1);
    EXPECT_EQ(aliases, std::vector<std::string>{heard.user->uid + "/KX_COMMUNITY"});
    // The refused alias is tried again at the next launch.
    EXPECT_EQ(UserDefaults::standard().boolean(KXComMessageManager::addAliasFailKey), true);

    // The same install logs in again: a returning user, no walk.
    KXComLoginManager::userLogout();
    Heard again;
    login_as_guest(open_login(again));
    // The second login has no walk, so the completion arrives with the same uid and the root is on
    // top again right away.
    ASSERT_TRUE(until([&] { return again.calls > 0; }));
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(again.user->uid, heard.user->uid);
    EXPECT_EQ(top_screen(), root_ref());
    NotificationCenter::default_center().remove_observer(token);
}

TEST_F(KXComLoginManagerTest, EveryCallCompletesOnceWhenAbandoned) {
    // The login screen closed: cancelled.
    Heard closed;
    auto login = open_login(closed);
    // Closing the login screen completes the call with the cancelled error and dismisses the
    // presentation.
    login->close();
    settle();
    EXPECT_EQ(closed.calls, 1);
    EXPECT_TRUE(KXComLoginManager::isCancelledError(closed.error));
    EXPECT_FALSE(root().presented_view_controller());

    // A second call replaces the first: the first hears cancelled, the login screen stays one.
    Heard first, second;
    open_login(first);
    // A call made while a login screen is showing reuses that screen: the earlier completion is
    // cancelled at once, and the new one waits for what the screen does next.
    KXComLoginManager::performLogin_completion(root_ref(), hear(second));
    settle();
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(KXComLoginManager::isCancelledError(first.error));
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(driver().find_type("KXComLoginViewController").size(), 0u);  // screens are not views
    top_as<KXComLoginViewController>()->close();
    settle();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);

    // No handler: cancelled at once.
    KXComLoginManager::setLoginHandler(nullptr);
    Heard unhandled;
    KXComLoginManager::performLogin_completion(root_ref(), hear(unhandled));
    EXPECT_EQ(unhandled.calls, 1);
    EXPECT_TRUE(KXComLoginManager::isCancelledError(unhandled.error));
}

TEST_F(KXComLoginManagerTest, ClosingTheWalkStillCompletesWithTheUser) {
    Heard heard;
    login_as_guest(open_login(heard));
    ASSERT_TRUE(until([&] { return top_as<KXComProfileSettingController>() != nullptr; }));
    // Closing the settings step still completes with the user and no error, since the login itself
    // had already succeeded.
    top_as<KXComProfileSettingController>()->onClickClose();
    settle();
    EXPECT_EQ(top_screen(), root_ref());
    ASSERT_EQ(heard.calls, 1);
    ASSERT_TRUE(heard.user);
    EXPECT_FALSE(heard.error);
    EXPECT_FALSE(KXComLoginManager::isLoginPending());
}

TEST_F(KXComLoginManagerTest, TheTopicStepsBackButtonEndsTheWalkWithTheUser) {
    Heard heard;
    login_as_guest(open_login(heard));
    ASSERT_TRUE(until([&] { return top_as<KXComProfileSettingController>() != nullptr; }));
    top_as<KXComProfileSettingController>()->onClickSave();
    ASSERT_TRUE(until([&] { return top_as<KXComTopicsTableViewController>() != nullptr; }));
    auto topics = top_as<KXComTopicsTableViewController>();
    ASSERT_EQ(topics->navigation_item().left_items().size(), 1u);
    // The topics screen has exactly one custom left item; tapping its view ends the walk as a
    // success.
    auto back = topics->navigation_item().left_items()[0]->custom_view();
    ASSERT_TRUE(back);
    ASSERT_TRUE(driver().tap(back));
    ASSERT_TRUE(until([&] { return top_screen() == root_ref(); }));
    ASSERT_EQ(heard.calls, 1);
    EXPECT_TRUE(heard.user);
    EXPECT_FALSE(heard.error);
    EXPECT_FALSE(KXComLoginManager::isLoginPending());
}

TEST_F(KXComLoginManagerTest, LoggingOutInTheWalkEndsItAndTheCall) {
    Heard heard;
    login_as_guest(open_login(heard));
    ASSERT_TRUE(until([&] { return top_as<KXComProfileSettingController>() != nullptr; }));
    // Logging out from the settings step turns the call into a cancellation and leaves no login
    // pending.
    ASSERT_TRUE(driver().tap(top_as<KXComProfileSettingController>()->logoutButton()));
    ASSERT_TRUE(until([&] { return top_screen() == root_ref(); }));
    EXPECT_EQ(heard.calls, 1);
    EXPECT_TRUE(KXComLoginManager::isCancelledError(heard.error));
    EXPECT_FALSE(KXComLoginManager::isLoginPending());

    // The next call shows the login screen again.
    Heard again;
    EXPECT_TRUE(open_login(again));
}

TEST_F(KXComLoginManagerTest, AFailedLoginCompletesTheCallAndLeavesTheScreenForAnotherTry) {
    // The verifier refuses this token, so the backend login fails after QQ has authorised.
    answer_qq(200, "stolen-token", "企鹅玩家");
    Heard heard;
    auto login = open_login(heard);
    ASSERT_TRUE(driver().tap(login->qqLoginButton()));
    ASSERT_TRUE(until([&] { return heard.calls > 0; }));
    EXPECT_EQ(toast_text(), "当前用户无效");
    EXPECT_EQ(heard.calls, 1);
    EXPECT_FALSE(heard.user);
    ASSERT_TRUE(heard.error);
    EXPECT_EQ(heard.error->code, 10005);
    // The failure completes the call at once while the login screen stays on top; the call is not
    // kept open for a retry.
    EXPECT_EQ(top_screen(), login);
    EXPECT_FALSE(KXComLoginManager::isLoginPending());

    // Another try on the same screen logs in; the call that heard the failure hears no more.
    answer_qq(200, "good-token", "企鹅玩家");
    ASSERT_TRUE(driver().tap(login->qqLoginButton()));
    walk_first_login();
    // The second try succeeds and walks the first login, but the call already completed is not
    // answered again.
    EXPECT_EQ(heard.calls, 1);
    EXPECT_TRUE(KXComLoginManager::isLogin());
}

TEST_F(KXComLoginManagerTest, RefusedNameRepairedInSettingsLogsInAgain) {
    // The name holds a space, which counts as a special character: instead of completing, the gate
    // opens settings carrying the registration error and keeps the call open.
    answer_qq(200, "good-token", "坏 名字");
    Heard heard;
    auto login = open_login(heard);
    ASSERT_TRUE(driver().tap(login->qqLoginButton()));
    ASSERT_TRUE(until([&] { return top_as<KXComProfileSettingController>() != nullptr; }));
    auto settings = top_as<KXComProfileSettingController>();
    EXPECT_EQ(settings->registerError->code, 10016);
    EXPECT_EQ(heard.calls, 0);

    // Closed unsaved: the login screen stays, and the call stays open for it.
    settings->onClickClose();
    settle();
    EXPECT_EQ(top_screen(), login);
    EXPECT_EQ(heard.calls, 0);

    // A second QQ tap authorises again and comes back to settings with the same refusal.
    ASSERT_TRUE(driver().tap(login->qqLoginButton()));
    ASSERT_TRUE(until([&] { return top_as<KXComProfileSettingController>() != nullptr; }));
    settings = top_as<KXComProfileSettingController>();
    // Saving a corrected name registers again, and the walk then resumes at the topics step,
    // skipping the settings just filled in.
    settings->nameField()->set_text("企鹅玩家");
    settings->onClickSave();
    // Saved: logged in again with the new name; a first login, but the settings are done.
    ASSERT_TRUE(until([&] { return top_as<KXComTopicsTableViewController>() != nullptr; }));
    EXPECT_EQ(heard.calls, 0);
    ASSERT_TRUE(tap_text("下一步"));
    ASSERT_TRUE(until([&] { return top_as<KXComUserTableViewController>() != nullptr; }));
    ASSERT_TRUE(tap_text("完成"));
    ASSERT_TRUE(until([&] { return heard.calls > 0; }));
    EXPECT_EQ(heard.calls, 1);
    ASSERT_TRUE(heard.user);
    EXPECT_EQ(heard.user->name, "企鹅玩家");
    // One authorisation for the refused name and one for the repaired one.
    EXPECT_EQ(qq_logins(), 2);
}

TEST_F(KXComLoginManagerTest, NotLoggedInNoticePresentsOverTheTopMostScreen) {
    auto cover = ViewController::make<KXComViewController>();
    root().present(cover, false);
    settle();
    // The notice presents the login over the cover, the top-most presented screen, not over the
    // root, and marks a login as pending.
    NotificationCenter::default_center().post(CommunityService::userDidNotLoginNotification);
    settle();
    auto login = top_as<KXComLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->navigation_controller()->presenting_view_controller(), cover);
    EXPECT_TRUE(KXComLoginManager::isLoginPending());
}

TEST_F(KXComLoginManagerTest, ClosedCommunityOnTheLoginScreenAlertsOnce) {
    Heard heard;
    open_login(heard);
    // The alert shows once even with the login screen up, and nobody is logged in afterwards.
    NotificationCenter::default_center().post(CommunityService::communityInvalidNotification);
    settle();
    auto alerts = driver().find_type("AlertView");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(std::static_pointer_cast<AlertView>(alerts.front())->message(),
              "社区已经被强制关闭，暂时无法访问请见谅。");
    EXPECT_FALSE(KXComLoginManager::isLogin());
}

TEST_F(KXComLoginManagerTest, HandleOpenUrlIsTheHandlersAnswer) {
    // The handler installed in SetUp claims the QQ-scheme URL but not the app's own; once a bare
    // delegate is set, the same URL is refused, so the answer is always the current handler's.
    EXPECT_TRUE(KXComLoginManager::handleOpenURL("tencent6339949384://qzapp/mqzone/0"));
    EXPECT_FALSE(KXComLoginManager::handleOpenURL("lingxi://other"));
    auto bare = std::make_shared<KXComLoginDelegate>();
    KXComLoginManager::setLoginHandler(bare);
    EXPECT_EQ(KXComLoginManager::getLoginHandler(), bare);
    EXPECT_FALSE(KXComLoginManager::handleOpenURL("tencent6339949384://qzapp/mqzone/0"));
}

TEST_F(KXComLoginManagerTest, ANameOfLettersDigitsUnderscoresAndIdeographsHasNoSpecialCharacter) {
    struct Case {
        const char* text;
        bool special;
    };
    // Only the range U+4E00 to U+9FA5 counts as ideographs: U+9FA6 just past it, U+3007 below it,
    // an accented letter, an emoji, whitespace, punctuation and the empty string all count as
    // special.
    const Case cases[] = {
        {"王者_Abc09", false},
        {"\u4e00\u9fa5", false},  // the first and the last ideograph of the range
        {"", true},
        {"a b", true},
        {"名字!", true},
        {"\u9fa6", true},
        {"\u3007", true},
        {"caf\u00e9", true},
        {"\U0001F600", true},
        {"a\nb", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KXComLoginManager::isIncludeSpecialCharact(c.text), c.special);
    }
}

TEST_F(KXComLoginManagerTest, WithoutAFlowTheWalkAndTheSettingsEndAtOnce) {
    // With no flow set, the first-login step completes synchronously with the given user, and the
    // settings step calls its close callback at once without presenting anything.
    KXComLoginManager::setLoginFlow(nullptr);
    auto user = std::make_shared<CommunityUser>();
    Heard walked;
    KXComLoginManager::firstTimeLoginHandleLogic_loginUserAccount_responseObject_loginCompletion(
        root_ref(), nullptr, user, hear(walked));
    EXPECT_EQ(walked.calls, 1);
    EXPECT_EQ(walked.user, user);
    EXPECT_FALSE(walked.error);

    bool closed = false;
    KXComLoginManager::showUserAccountSettingViewController_userAccont_error_completion(
        root_ref(), nullptr, std::nullopt, [](const auto&) { ADD_FAILURE() << "saved"; },
        [&] { closed = true; });
    EXPECT_TRUE(closed);
    settle();
    EXPECT_FALSE(root().presented_view_controller());
}

TEST_F(KXComLoginManagerTest, AnErrorOtherThanARefusedNameIsHeardWithoutSettings) {
    Heard heard;
    // Only a refused name leads to settings; any other error goes straight to the completion
    // without a screen.
    KXComLoginManager::loginFailWithLoginViewController_userAccount_error_completion(
        root_ref(), nullptr, lx::Error{CommunityService::errorDomain, 10005, "失败"}, hear(heard));
    EXPECT_EQ(heard.calls, 1);
    ASSERT_TRUE(heard.error);
    EXPECT_EQ(heard.error->code, 10005);
    settle();
    EXPECT_FALSE(root().presented_view_controller());
}

}  // namespace
}  // namespace lx::test
