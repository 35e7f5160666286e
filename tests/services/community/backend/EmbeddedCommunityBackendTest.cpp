#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "services/community/backend/CommunityEnvelope.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "services/community/common/CommunityBase64.h"
#include "services/community/common/CommunityDatabase.h"
#include "tests/support/AppHomeTest.h"

using nlohmann::json;

namespace {

constexpr int64_t start_ms = 1765500000000;

class EmbeddedCommunityBackendTest : public lx::test::AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        config_.app_key = "0123456789abcdef01234567";
        config_.app_secret = "secret-for-tests";
        config_.seed = false;
        config_.scrypt_n = 1 << 10;
        backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
        backend_->set_clock([this] { return now_; });
    }

    json call(const std::string& op,
              const json& args,
              const std::string& token = "",
              const std::string& install = "install-a") {
        return backend_->handle(CommunityEnvelope::make_request(
            op, args, config_.app_key, config_.app_secret, now_, install, token));
    }

    static int code_of(const json& reply) {
        return reply["ok"].get<bool>() ? 0 : reply["error"]["code"].get<int>();
    }

    // A guest login with a secret of its own; the session token.
    std::string guest(char fill, const std::string& name) {
        json reply = call("auth.login", {{"proof", "guest"},
                                         {"secret", CommunityBase64::encode(std::string(32, fill))},
                                         {"name", name}});
        EXPECT_EQ(code_of(reply), 0) << reply.dump();
        return reply["data"]["token"].get<std::string>();
    }

    std::string post(const std::string& token, const std::string& text) {
        json reply = call("feed.post", {{"text", text}}, token);
        EXPECT_EQ(code_of(reply), 0) << reply.dump();
        return reply["data"]["items"][0]["id"].get<std::string>();
    }

    json list(const std::string& kind,
              const json& params,
              int count,
              const json& cursor,
              const std::string& token = "") {
        return call("list",
                    {{"kind", kind}, {"params", params}, {"count", count}, {"cursor", cursor}},
                    token);
    }

    CommunityBackendConfig config_;
    std::unique_ptr<EmbeddedCommunityBackend> backend_;
    int64_t now_ = start_ms;
};

TEST_F(EmbeddedCommunityBackendTest, ForgedAndExpiredEnvelopesAreRefused) {
    json good = CommunityEnvelope::make_request("topic.all", {{"count", 30}}, config_.app_key,
                                                config_.app_secret, now_, "i", "");
    EXPECT_EQ(code_of(backend_->handle(good)), 0);

    json forged = good;
    forged["args"]["count"] = 31;  // signed over 30
    EXPECT_EQ(code_of(backend_->handle(forged)), 70011);

    json wrong_key = CommunityEnvelope::make_request("topic.all", {}, "ffffffffffffffffffffffff",
                                                     config_.app_secret, now_, "i", "");
    EXPECT_EQ(code_of(backend_->handle(wrong_key)), 70011);

    json wrong_secret =
        CommunityEnvelope::make_request("topic.all", {}, config_.app_key, "guess", now_, "i", "");
    EXPECT_EQ(code_of(backend_->handle(wrong_secret)), 70011);

    json stale = CommunityEnvelope::make_request(
        "topic.all", {}, config_.app_key, config_.app_secret, now_ - 11 * 60 * 1000, "i", "");
    EXPECT_EQ(code_of(backend_->handle(stale)), 90001);

    EXPECT_EQ(code_of(backend_->handle(json::array())), 90001);
    EXPECT_EQ(
        code_of(call("feed.like", {{"feed_id", "0123456789abcdef01234567"}}, "no-such-token")),
        10003);
}

TEST_F(EmbeddedCommunityBackendTest, GuestLoginNeedsTheInstallSecretAndSessionsExpire) {
    const std::string token = guest('a', "玩家一号");
    // The same secret is the same account; another secret is another one.
    json again = call("auth.login", {{"proof", "guest"},
                                     {"secret", CommunityBase64::encode(std::string(32, 'a'))}});
    json other = call("auth.login", {{"proof", "guest"},
                                     {"secret", CommunityBase64::encode(std::string(32, 'b'))},
                                     {"name", "玩家二号"}});
    EXPECT_EQ(again["data"]["user"]["id"], call("config.get", {}, token)["data"]["user"]["id"]);
    EXPECT_NE(other["data"]["user"]["id"], again["data"]["user"]["id"]);
    EXPECT_EQ(again["data"]["user"]["atype"], 2);

    // A bare identifier or a short secret proves nothing.
    EXPECT_EQ(code_of(call("auth.login", {{"proof", "guest"}, {"secret", "AAAA"}})), 10005);
    EXPECT_EQ(code_of(call("auth.login", {{"proof", "ticket"}, {"ticket", "abc"}})), 10005);
    EXPECT_EQ(code_of(call("auth.login", {{"usid", "some-uid"}})), 10005);

    // Thirty days unused and the session is gone.
    now_ += 31LL * 24 * 3600 * 1000;
    EXPECT_EQ(code_of(call("config.get", {}, token)), 10003);
}

TEST_F(EmbeddedCommunityBackendTest, EmailTicketsAreSingleUseAndExpire) {
    json signed_up =
        call("auth.sign_up",
             {{"email", "Player@Example.com"}, {"password", "abc123"}, {"name", "邮箱玩家"}});
    ASSERT_EQ(code_of(signed_up), 0) << signed_up.dump();
    EXPECT_EQ(signed_up["data"]["user"]["registered"], 0);
    EXPECT_EQ(code_of(call(
                  "auth.sign_up",
                  {{"email", "player@example.com"}, {"password", "abc123"}, {"name", "另一个"}})),
              10006);

    EXPECT_EQ(code_of(call("auth.email_login",
                           {{"email", "player@example.com"}, {"password", "wrong1"}})),
              10031);
    EXPECT_EQ(code_of(call("auth.email_login",
                           {{"email", "nobody@example.com"}, {"password", "abc123"}})),
              10031);
    json mail = call("auth.email_login", {{"email", "PLAYER@example.com"}, {"password", "abc123"}});
    ASSERT_EQ(code_of(mail), 0);
    const std::string ticket = mail["data"]["ticket"];
    EXPECT_EQ(code_of(call("auth.login", {{"proof", "ticket"}, {"ticket", ticket}})), 0);
    EXPECT_EQ(code_of(call("auth.login", {{"proof", "ticket"}, {"ticket", ticket}})), 10005);

    json late = call("auth.email_login", {{"email", "player@example.com"}, {"password", "abc123"}});
    now_ += 6 * 60 * 1000;
    EXPECT_EQ(
        code_of(call("auth.login", {{"proof", "ticket"}, {"ticket", late["data"]["ticket"]}})),
        10005);
}

TEST_F(EmbeddedCommunityBackendTest, RepeatedEmailFailuresAreSlowedDown) {
    call("auth.sign_up", {{"email", "a@example.com"}, {"password", "abc123"}, {"name", "玩家甲"}});
    for (int i = 0; i < 5; ++i)
        call("auth.email_login", {{"email", "a@example.com"}, {"password", "nope00"}});
    EXPECT_EQ(
        code_of(call("auth.email_login", {{"email", "a@example.com"}, {"password", "abc123"}})),
        121212);
    now_ += 16 * 60 * 1000;
    EXPECT_EQ(
        code_of(call("auth.email_login", {{"email", "a@example.com"}, {"password", "abc123"}})), 0);
}

TEST_F(EmbeddedCommunityBackendTest, PagesNeverRepeatOrSkipPostsWithTheSameTime) {
    const std::string token = guest('a', "作者甲");
    std::set<std::string> posted;
    for (int i = 0; i < 7; ++i)
        posted.insert(post(token, "同一时刻 " + std::to_string(i)));  // the clock stands still
    std::vector<std::string> seen;
    json cursor;
    for (int page = 0; page < 4; ++page) {
        json reply = list("NewFeeds", json::object(), 3, cursor, token);
        ASSERT_EQ(code_of(reply), 0) << reply.dump();
        for (const auto& item : reply["data"]["items"])
            seen.push_back(item["id"]);
        if (!reply["page"]["has_next"].get<bool>())
            break;
        cursor = reply["page"]["cursor"];
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), posted);
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));  // ties break by id, newest first

    EXPECT_EQ(code_of(list("NewFeeds", json::object(), 3, "not-a-cursor", token)), 90001);
}

TEST_F(EmbeddedCommunityBackendTest, VisitorsReadPostListsToPageOneOnly) {
    const std::string token = guest('a', "作者甲");
    for (int i = 0; i < 3; ++i) {
        post(token, "帖子 " + std::to_string(i));
        now_ += 1000;
    }
    json first = list("NewFeeds", json::object(), 2, nullptr);
    ASSERT_EQ(code_of(first), 0);
    EXPECT_FALSE(first["page"]["visitor_can_read_more"].get<bool>());
    EXPECT_EQ(code_of(list("NewFeeds", json::object(), 2, first["page"]["cursor"])), 10003);
    EXPECT_EQ(code_of(list("NewFeeds", json::object(), 2, first["page"]["cursor"], token)), 0);

    json topics = list("AllTopics", json::object(), 2, nullptr);
    EXPECT_TRUE(topics["page"]["visitor_can_read_more"].get<bool>());
    EXPECT_EQ(code_of(list("FavouriteFeeds", json::object(), 20, nullptr)), 10003);
}

TEST_F(EmbeddedCommunityBackendTest, BannedUsersBlockedInstallsAndAClosedCommunityAreRefused) {
    const std::string token = guest('a', "捣乱者");
    {
        // An administrator's ban, written straight into the store.
        auto db = CommunityDatabase::open(home() / "backend.sqlite");
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->run("UPDATE users SET banned = 1"));
    }
    EXPECT_EQ(code_of(call("feed.post", {{"text", "还想发帖"}}, token)), 10011);
    EXPECT_EQ(
        code_of(call("auth.login", {{"proof", "guest"},
                                    {"secret", CommunityBase64::encode(std::string(32, 'a'))}})),
        10011);
    EXPECT_EQ(code_of(call("topic.all", json::object(), token)), 0);  // reading still works

    config_.blocked_installs = {"install-bad"};
    config_.community_open = true;
    backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
    backend_->set_clock([this] { return now_; });
    EXPECT_EQ(code_of(call("topic.all", json::object(), "", "install-bad")), 10017);
    EXPECT_EQ(code_of(call("topic.all", json::object(), "", "install-good")), 0);

    config_.community_open = false;
    backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
    backend_->set_clock([this] { return now_; });
    EXPECT_EQ(code_of(call("topic.all", json::object())), 70017);
}

TEST_F(EmbeddedCommunityBackendTest, LettingGoMidRequestLeavesTheRunningOneItsStore) {
    post(guest('a', "先来的"), "已经打开了库");
    // The first request to reach the clock holds the queue until the backend is gone.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first = true;
    backend_->set_clock([this, &entered, released, &first] {
        if (first.exchange(false)) {
            entered.set_value();
            released.wait();
        }
        return now_;
    });
    const json topics = CommunityEnvelope::make_request(
        "topic.all", json::object(), config_.app_key, config_.app_secret, now_, "install-a", "");
    std::promise<json> running;
    std::promise<json> queued;
    std::promise<std::optional<lx::Error>> queued_blob;
    backend_->send(topics, [&](json reply) { running.set_value(std::move(reply)); });
    entered.get_future().wait();
    backend_->send(topics, [&](json reply) { queued.set_value(std::move(reply)); });
    backend_->fetch_blob(
        "community-image://0123456789abcdef01234567/s",
        [&](auto, std::optional<lx::Error> error) { queued_blob.set_value(error); });

    backend_.reset();
    release.set_value();

    EXPECT_EQ(code_of(running.get_future().get()), 0);
    EXPECT_EQ(code_of(queued.get_future().get()), -1004);
    auto blob_error = queued_blob.get_future().get();
    ASSERT_TRUE(blob_error);
    EXPECT_EQ(blob_error->code, -1100);
}

}  // namespace
