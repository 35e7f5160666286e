/*
 * Drives the community HTTP API end to end through the test backend: email sign-up and login, a QQ
 * login checked against a fixture verification server, and the topic list. The fixture's helpers
 * turn each callback into a value by polling `wait_for` until the callback has run, so tests read
 * straight down. `configure()` must follow a first login before later logins report `registered`
 * 1, and a ticket left by an email login serves exactly one `login(std::nullopt)`.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "services/SocialShareService.h"
#include "services/community/CommunityHttpApi.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/FloodingCommunityBackend.h"

using nlohmann::json;

namespace {

// A status of -1 means no answer yet; a refused login still answers with 0, so 0 counts as an
// answer.
struct Reply {
    json body;
    int status = -1;
    std::optional<lx::Error> error;
};

class CommunityHttpApiTest : public lx::test::CommunityTest {
protected:
    // Clears the platform tokens a test set before the base fixture tears down.
    void TearDown() override {
        SocialShareService::shared().reset();
        CommunityTest::TearDown();
    }

    // Stores body, status and error from the completion, then waits until status leaves -1; if the
    // wait gives up, the expectation fails and the returned status is still -1.
    static Reply wait_reply(const std::function<void(CommunityHttpApi::Completion)>& call) {
        Reply reply;
        call([&](const json& body, int status, const std::optional<lx::Error>& error) {
            reply = {body, status, error};
        });
        EXPECT_TRUE(wait_for([&] { return reply.status >= 0; }));
        return reply;
    }

    // `registered` stays -1 when the login brings no user.
    struct Login {
        std::shared_ptr<CommunityUser> user;
        std::optional<lx::Error> error;
        int registered = -1;
    };

    // With `std::nullopt` the login has no account of its own to prove, so it rests on a held
    // ticket or fails with 10008.
    static Login login(const std::optional<CommunityUserAccount>& account) {
        Login result;
        bool done = false;
        CommunityWriteRequests::login(account, [&](auto user, auto error) {
            result = {user, error, user ? user->registered : -1};
            done = true;
        });
        EXPECT_TRUE(wait_for([&] { return done; }));
        return result;
    }

    // Waits for the config request's completion; the tests show a login after it answers
    // `registered` 1.
    static void configure() {
        wait_done([](auto done) {
            CommunityWriteRequests::requestConfigData([done](auto, auto error) { done(error); });
        });
    }
};

TEST_F(CommunityHttpApiTest, AnEmailLoginLeavesOneTicketForTheLoginThatFollows) {
    // Without a ticket, login(nil) proves nothing: 10008, at once.
    EXPECT_EQ(login(std::nullopt).error->code, 10008);

    // The reply names no ticket, yet the login right after it succeeds, so the ticket is kept out
    // of the reply.
    auto signed_up = wait_reply(
        [](auto done) { CommunityHttpApi::signUp("Fan@Example.com", "abc123", "邮箱玩家", done); });
    ASSERT_FALSE(signed_up.error);
    EXPECT_EQ(signed_up.body["registered"], 0);
    EXPECT_FALSE(signed_up.body.contains("ticket"));
    auto first = login(std::nullopt);
    ASSERT_FALSE(first.error);
    EXPECT_EQ(first.registered, 0);  // the first-login walk runs
    configure();

    // Without a session the email logins below start afresh.
    CommunitySession::shareInstance().logout();
    auto wrong = wait_reply(
        [](auto done) { CommunityHttpApi::loginWithEmail("fan@example.com", "abc124", done); });
    // A wrong password gives 10031 with status 0.
    EXPECT_EQ(wrong.error->code, 10031);
    EXPECT_EQ(wrong.status, 0);
    auto right = wait_reply(
        [](auto done) { CommunityHttpApi::loginWithEmail("fan@example.com", "abc123", done); });
    ASSERT_FALSE(right.error);
    EXPECT_EQ(right.status, 200);
    // The body is only the uid, the one the sign-up's first login gave.
    EXPECT_EQ(right.body, (json{{"uid", first.user->uid}}));
    auto again = login(std::nullopt);
    // `registered` is 1 now because `configure()` ran after the first login.
    EXPECT_EQ(again.registered, 1);
    EXPECT_EQ(CommunitySession::shareInstance().uid(), first.user->uid);
    EXPECT_EQ(login(std::nullopt).error->code, 10008);  // single use

    // The screens' own rules are checked before anything is sent.
    for (auto [email, password, name] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"not-an-address", "abc123", "名字"},
             {"a@example.com", "abc", "名字"},
             {"a@example.com", "abc 123", "名字"},
             {"a@example.com", "abc123", "坏 名字"}}) {
        // Each binding is copied in by init-capture; plain capture of structured bindings is
        // allowed only from C++20.
        auto refused = wait_reply([&, email = email, password = password, name = name](auto done) {
            CommunityHttpApi::signUp(email, password, name, done);
        });
        // Each case breaks one rule (an address with no '@', a 3-letter password, a space in the
        // password, a space in the name), and each answers 90001.
        EXPECT_EQ(refused.error->code, 90001) << email << " " << name;
    }
    // A reset mail goes to the outbox in the app home; every address gets the same answer.
    for (const char* email : {"fan@example.com", "nobody@example.com"}) {
        auto reset =
            wait_reply([email](auto done) { CommunityHttpApi::forgotPassword(email, done); });
        EXPECT_FALSE(reset.error) << email;
    }
    // Both addresses get the same answer, but only the signed-up one leaves a mail, so the outbox
    // holds one.
    EXPECT_EQ(lx::FileSystem::list_directory(lx::AppPaths::home() / "community" / "outbox").size(),
              1u);
}

TEST_F(CommunityHttpApiTest, AQqLoginSentTwiceIsAFirstLoginBothTimesUntilConfigured) {
    lx::test::FixtureServer verifier;
    std::string asked_token;
    std::vector<std::string> asked_targets;
    // Answers the posted openid only for "good-token" and "other" for any other token, so a token
    // that does not match its account shows as a different openid.
    verifier.handle("/verify", [&](const httplib::Request& request, httplib::Response& response) {
        // The token comes in the form body, never in the address.
        asked_targets.push_back(request.method + " " + request.target);
        asked_token = request.get_param_value("access_token");
        const bool good = asked_token == "good-token";
        response.set_content(
            json{{"openid", good ? request.get_param_value("openid") : "other"}}.dump(),
            "application/json");
    });
    CommunityUserAccount qq;
    qq.snsType = CommunityUserAccount::QQ;
    qq.name = "企鹅玩家";

    // No platform token held: nothing to prove the account with.
    EXPECT_EQ(login(qq).error->code, 10008);
    SocialShareService::shared().set_account_token("qq", {"openid-1", "good-token"});
    // No verification address: the platform cannot be asked, and the screens say the network
    // failed.
    auto offline = login(qq);
    // With no verification address, the answer is -1004 in the URL error domain.
    EXPECT_EQ(offline.error->domain, CommunityService::urlErrorDomain);
    EXPECT_EQ(offline.error->code, -1004);

    lx::Settings::shared().set("community_token_verify_url", verifier.url("/verify"));
    // Dropping the backend makes the next one read the new verification address.
    CommunityService::setBackend(nullptr);  // the backend reads its settings when made
    auto by_screen = login(qq);
    ASSERT_FALSE(by_screen.error) << by_screen.error->code;
    auto by_gate = login(qq);
    EXPECT_EQ(by_screen.registered, 0);
    EXPECT_EQ(by_gate.registered, 0);
    // Both logins before `configure()` give the same user, and each reports a first login.
    EXPECT_EQ(by_gate.user, by_screen.user);
    configure();
    EXPECT_EQ(login(qq).registered, 1);
    EXPECT_EQ(asked_token, "good-token");
    ASSERT_FALSE(asked_targets.empty());
    // Each request was a POST to exactly "/verify", with no query string carrying the token.
    for (const auto& target : asked_targets)
        EXPECT_EQ(target, "POST /verify");

    // A token that belongs to someone else is refused.
    SocialShareService::shared().set_account_token("qq", {"openid-1", "stolen-token"});
    // The verifier answers "other" for this token, which the login refuses with 10005.
    EXPECT_EQ(login(qq).error->code, 10005);
}

TEST_F(CommunityHttpApiTest, AllTopicsComesFromTheServiceOrTheTestSeam) {
    auto reply = wait_reply([](auto done) { CommunityHttpApi::allTopics(30, done); });
    ASSERT_FALSE(reply.error);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body["items"].is_array());

    // The seam answers in place of the service, echoing the count asked for (7 below); the empty
    // handler set afterwards hands topics back to the service.
    CommunityHttpApi::set_all_topics_handler([](int count,
                                                CommunityHttpApi::Completion completion) {
        completion({{"items", json::array({{{"id", "x"}, {"count", count}}})}}, 200, std::nullopt);
    });
    reply = wait_reply([](auto done) { CommunityHttpApi::allTopics(7, done); });
    EXPECT_EQ(reply.body["items"][0]["count"], 7);
    CommunityHttpApi::set_all_topics_handler({});
}

TEST_F(CommunityHttpApiTest, AllTopicsHoldsNoMoreThanItAsked) {
    // The backend answers 500 items; the reply keeps the first 30, the last being "f29".
    CommunityService::setBackend(std::make_shared<lx::test::FloodingCommunityBackend>(500));
    auto reply = wait_reply([](auto done) { CommunityHttpApi::allTopics(30, done); });
    ASSERT_FALSE(reply.error);
    ASSERT_TRUE(reply.body["items"].is_array());
    EXPECT_EQ(reply.body["items"].size(), 30u);
    EXPECT_EQ(reply.body["items"][29]["id"], "f29");
}

}  // namespace
