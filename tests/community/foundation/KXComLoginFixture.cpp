/*
 * Sets up login tests around a real community screen. SetUp resets the login and message managers
 * and installs the first-login walk as the flow. It answers QQ authorisation from a canned
 * response and points the token verify URL at a local server before the backend reads it. The
 * helpers drive the gate from the root screen and wait on the run loop. TearDown drops pending
 * completions and drains backend work before the server stops.
 */
#include "tests/community/foundation/KXComLoginFixture.h"

#include <httplib.h>

#include "community/foundation/KXComLoginViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/messages/KXComMessageManager.h"
#include "community/users/KXComFirstLoginWalk.h"
#include "community/users/KXComProfileSettingController.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "services/community/CommunityHttpApi.h"
#include "services/community/CommunityService.h"

namespace lx::test {

void KXComLoginFixture::SetUp() {
    KXComUiTest::SetUp();
    KXComLoginManager::reset();
    KXComLoginManager::setLoginFlow(std::make_shared<KXComFirstLoginWalk>());
    KXComMessageManager::reset();
    auto& share = SocialShareService::shared();
    share.reset();
    share.register_qq("6339949384", "test-key", "https://share.lingxi.example/");
    // Each QQ authorisation is answered synchronously with qq_response_ as it stands at that
    // moment, so answer_qq must come before the tap; qq_logins_ counts the attempts the tests
    // check.
    share.set_login_authorizer(
        [this](const std::string&, std::function<void(SocialResponse)> reply) {
            ++qq_logins_;
            reply(qq_response_);
        });

    verifier_ = std::make_unique<FixtureServer>();
    verifier_->handle("/verify", [](const httplib::Request& request, httplib::Response& response) {
        // Only "good-token" echoes back the openid it was sent; any other token gets "other",
        // which differs from the openid that every 200 answer from answer_qq carries.
        const bool good = request.get_param_value("access_token") == "good-token";
        nlohmann::json answer = {{"openid", good ? request.get_param_value("openid") : "other"}};
        response.set_content(answer.dump(), "application/json");
    });
    // Read when the backend is made, on the first request.
    Settings::shared().set("community_token_verify_url", verifier_->url("/verify"));

    root_ = ViewController::make<KXComViewController>();
    window().set_root_view_controller(ViewController::make<KXComNavigationController>(root_));
    settle();
}

void KXComLoginFixture::TearDown() {
    settle();
    // Completions still open refer to the test's own variables: drop them, and show no more
    // login screens.
    KXComLoginManager::reset();
    KXComLoginManager::setLoginHandler(nullptr);
    // The gate asks for the community's data after each login without waiting; one more
    // request through the same queues lets those finish before the backend goes. (Not another
    // config request: one still in flight would have it refused at once.)
    bool flushed = false;
    CommunityHttpApi::allTopics(
        1, [&](const nlohmann::json&, int, const std::optional<lx::Error>&) { flushed = true; });
    EXPECT_TRUE(wait_for([&] { return flushed; }));
    window().set_root_view_controller(nullptr);
    root_.reset();
    KXComLoginManager::reset();
    KXComMessageManager::reset();
    SocialShareService::shared().reset();
    KXComUiTest::TearDown();
    verifier_.reset();
}

// The completion holds heard by reference, so the Heard must outlive any call the gate can still
// make.
KXComLoginManager::LoginCompletion KXComLoginFixture::hear(Heard& heard) {
    return [&heard](const std::shared_ptr<CommunityUser>& user,
                    const std::optional<lx::Error>& error) {
        ++heard.calls;
        heard.user = user;
        heard.error = error;
    };
}

// The gate may complete synchronously or present a screen; settle lets a presentation finish
// before the top screen is read, and a missing login screen is a non-fatal failure that returns
// null.
std::shared_ptr<KXComLoginViewController> KXComLoginFixture::open_login(Heard& heard) {
    KXComLoginManager::performLogin_completion(root_, hear(heard));
    settle();
    auto login = top_as<KXComLoginViewController>();
    EXPECT_TRUE(login) << "no login screen";
    return login;
}

// When the top presented screen is a navigation controller, its last pushed screen is returned; an
// empty stack falls back to the controller itself.
std::shared_ptr<ViewController> KXComLoginFixture::top_screen() {
    auto screen = KXComLoginManager::topPresentedViewController(window().root_view_controller());
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(screen)) {
        auto stack = navigation->view_controllers();
        return stack.empty() ? screen : stack.back();
    }
    return screen;
}

// Each step waits for the expected screen before acting; an ASSERT failure returns from this
// helper only, so the caller goes on with whatever screen is showing.
void KXComLoginFixture::walk_first_login(std::shared_ptr<ViewController> back_to) {
    if (!back_to)
        back_to = root_;
    ASSERT_TRUE(until([&] { return top_as<KXComProfileSettingController>() != nullptr; }));
    top_as<KXComProfileSettingController>()->onClickSave();
    ASSERT_TRUE(until([&] { return top_as<KXComTopicsTableViewController>() != nullptr; }));
    EXPECT_EQ(top_screen()->title(), "话题推荐");
    ASSERT_TRUE(tap_text("下一步"));
    ASSERT_TRUE(until([&] { return top_as<KXComUserTableViewController>() != nullptr; }));
    EXPECT_EQ(top_screen()->title(), "用户推荐");
    ASSERT_TRUE(tap_text("完成"));
    ASSERT_TRUE(until([&] { return top_screen() == back_to; }));
}

// 400 rounds of one settle plus at most 0.05 seconds on the main loop give the 20 seconds; one
// last check after the loop counts a condition met during the final run.
bool KXComLoginFixture::until(const std::function<bool()>& predicate) {
    for (int round = 0; round < 400; ++round) {
        driver().settle();
        if (predicate())
            return true;
        RunLoop::main().run_until(predicate, 0.05);
    }
    return predicate();
}

bool KXComLoginFixture::tap_text(const std::string& text) {
    const bool tapped = driver().tap_text(text);
    settle();
    return tapped;
}

std::string KXComLoginFixture::toast_after(const std::function<void()>& action) {
    // A toast still on show is advanced away one unit of the driver's clock at a time, so the
    // returned text can only come from the action.
    while (!toast_text().empty()) {
        driver().advance(1);
        settle();
    }
    action();
    settle();
    return toast_text();
}

void KXComLoginFixture::answer_qq(int code,
                                  const std::string& token,
                                  const std::string& screen_name) {
    // Clearing first drops an earlier token and data, so a non-200 answer carries neither.
    qq_response_ = {};
    qq_response_.responseCode = code;
    if (code == 200) {
        qq_response_.token = SocialAccountToken{"openid-qq", token};
        qq_response_.data = {{"screen_name", screen_name}, {"gender", 1}};
    }
}

}  // namespace lx::test
