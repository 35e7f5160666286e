#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include <cairo.h>
#include <httplib.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/FileSystem.h"
#include "services/community/backend/CommunityEnvelope.h"
#include "services/community/backend/CommunityPasswordHash.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "services/community/common/CommunityBase64.h"
#include "services/community/common/CommunityDatabase.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/SyncRecorder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WatchedCall.h"

using lx::test::FullDisk;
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

    // A backend whose store lies in home()/store, where SyncRecorder records every sync and
    // can lay out what a power cut leaves; answers the path of the store's log.
    std::filesystem::path open_recorded_store() {
        const auto folder = home() / "store";
        SyncRecorder::keep_synced_files_under(folder);
        backend_ = std::make_unique<EmbeddedCommunityBackend>(folder / "backend.sqlite", config_);
        backend_->set_clock([this] { return now_; });
        return std::filesystem::weakly_canonical(folder / "backend.sqlite-wal");
    }
    // The posts a power cut now would leave in the recorded store.
    json posts_after_power_cut() {
        const auto cut = home() / ("power-cut-" + std::to_string(++power_cuts_));
        SyncRecorder::lay_out_power_cut(cut);
        auto after_cut = CommunityDatabase::open(cut / "backend.sqlite");
        return after_cut ? after_cut->query_one("SELECT count(*) AS n FROM feeds") : json();
    }

    // The comments a power cut now would leave in the recorded store.
    json comments_after_power_cut() {
        const auto cut = home() / ("power-cut-" + std::to_string(++power_cuts_));
        SyncRecorder::lay_out_power_cut(cut);
        auto after_cut = CommunityDatabase::open(cut / "backend.sqlite");
        return after_cut ? after_cut->query_one("SELECT count(*) AS n FROM comments") : json();
    }
    // A write that is on the disk only once the log's timed sync comes.
    void comment(const std::string& token, const std::string& feed, const std::string& text) {
        json reply = call("comment.post", {{"feed_id", feed}, {"content", text}}, token);
        EXPECT_EQ(code_of(reply), 0) << reply.dump();
    }

    // The first request to reach the clock stays there, as a slow request would, until the
    // test releases it; `entered` says it has arrived.
    struct HeldClock {
        std::promise<void> entered;
        std::promise<void> release;
    };
    std::shared_ptr<HeldClock> hold_first_clock_read() {
        auto held = std::make_shared<HeldClock>();
        std::shared_future<void> released = held->release.get_future().share();
        auto first = std::make_shared<std::atomic<bool>>(true);
        backend_->set_clock([this, held, released, first] {
            if (first->exchange(false)) {
                held->entered.set_value();
                released.wait();
            }
            return now_;
        });
        return held;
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

    // The stored id of an 8 x 8 picture uploaded by `token`.
    json upload_picture(const std::string& token) {
        const std::string png_file = (home() / "p.png").string();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_surface_write_to_png(surface, png_file.c_str());
        cairo_surface_destroy(surface);
        json uploaded = call("image.upload",
                             {{"data", CommunityBase64::encode(*lx::FileSystem::read_file(
                                           png_file, lx::test::kMaxTestFileBytes))}},
                             token);
        EXPECT_EQ(code_of(uploaded), 0) << uploaded.dump();
        return uploaded["data"]["id"];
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
    int power_cuts_ = 0;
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

    // Use keeps a session: thirty days pass in steps, each with a request.
    constexpr int64_t day_ms = 24LL * 3600 * 1000;
    for (int step = 0; step < 3; ++step) {
        now_ += 20 * day_ms;
        EXPECT_EQ(code_of(call("config.get", {}, token)), 0) << step;
    }
    // Thirty days unused and the session is gone.
    now_ += 31 * day_ms;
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
    auto login = [this](const std::string& email, const std::string& password,
                        const std::string& install = "install-a") {
        return call("auth.email_login", {{"email", email}, {"password", password}}, "", install);
    };
    call("auth.sign_up", {{"email", "a@example.com"}, {"password", "abc123"}, {"name", "玩家甲"}});
    call("auth.sign_up", {{"email", "b@example.com"}, {"password", "abc123"}, {"name", "玩家乙"}});

    // Each attempt counts once, and only against its own address.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(code_of(login("a@example.com", "nope00")), 10031);
    EXPECT_EQ(code_of(login("b@example.com", "nope00")), 10031);
    EXPECT_EQ(code_of(login("b@example.com", "abc123")), 0);
    EXPECT_EQ(code_of(login("a@example.com", "abc123")), 0);

    // The fifth failure locks the address on this install, and the answer says for how long.
    EXPECT_EQ(code_of(login("a@example.com", "nope00")), 10031);
    now_ += 60 * 1000;
    json locked = login("a@example.com", "abc123");
    EXPECT_EQ(code_of(locked), 121212);
    EXPECT_EQ(locked["error"]["retry_after"], 14 * 60);
    // The owner on another install is not locked out by these.
    EXPECT_EQ(code_of(login("a@example.com", "abc123", "install-owner")), 0);

    // Many installs guessing at one address lock it everywhere; one install guessing at many
    // addresses is locked itself.
    for (int i = 0; i < 20; ++i)
        login("b@example.com", "nope00", "install-" + std::to_string(i));
    EXPECT_EQ(code_of(login("b@example.com", "abc123", "install-owner")), 121212);
    for (int i = 0; i < 20; ++i)
        login("x" + std::to_string(i) + "@example.com", "nope00", "install-spray");
    EXPECT_EQ(code_of(login("c@example.com", "nope00", "install-spray")), 121212);

    now_ += 16 * 60 * 1000;
    EXPECT_EQ(code_of(login("a@example.com", "abc123")), 0);
    EXPECT_EQ(code_of(login("b@example.com", "abc123", "install-owner")), 0);
}

TEST_F(EmbeddedCommunityBackendTest, AnUnknownAddressCostsAKeyDerivationAsAKnownOneDoes) {
    call("auth.sign_up", {{"email", "a@example.com"}, {"password", "abc123"}, {"name", "玩家甲"}});
    call("auth.email_login", {{"email", "nobody@example.com"}, {"password", "abc123"}});
    for (const char* email : {"a@example.com", "nobody@example.com"}) {
        const uint64_t before = CommunityPasswordHash::derivations();
        EXPECT_EQ(code_of(call("auth.email_login", {{"email", email}, {"password", "wrong1"}})),
                  10031);
        EXPECT_EQ(CommunityPasswordHash::derivations() - before, 1u) << email;
    }
}

TEST_F(EmbeddedCommunityBackendTest, AResetMailInTheOutboxCarriesAPasswordThatReplacesTheOld) {
    config_.mail_outbox = home() / "outbox";
    backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
    backend_->set_clock([this] { return now_; });
    call("auth.sign_up", {{"email", "a@example.com"}, {"password", "abc123"}, {"name", "玩家甲"}});

    // An address without an account gets the same answer and no mail.
    EXPECT_EQ(code_of(call("auth.forgot_password", {{"email", "nobody@example.com"}})), 0);
    EXPECT_TRUE(lx::FileSystem::list_directory(home() / "outbox").empty());
    EXPECT_EQ(code_of(call("auth.forgot_password", {{"email", "A@example.com"}})), 0);
    const auto files = lx::FileSystem::list_directory(home() / "outbox");
    ASSERT_EQ(files.size(), 1u);
    const auto file = home() / "outbox" / files[0];
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string mail = *lx::FileSystem::read_file(file, lx::test::kMaxTestFileBytes);
    EXPECT_NE(mail.find("To: a@example.com\r\n"), std::string::npos);
    std::string body_base64 = mail.substr(mail.find("\r\n\r\n") + 4);
    std::erase(body_base64, '\r');
    std::erase(body_base64, '\n');
    const std::string body = CommunityBase64::decode(body_base64).value_or("");
    const std::string marker = "新密码是：\n\n    ";
    ASSERT_NE(body.find(marker), std::string::npos) << body;
    const std::string password = body.substr(body.find(marker) + marker.size(), 12);

    // The old password works until the new one is used; then only the new one does.
    EXPECT_EQ(
        code_of(call("auth.email_login", {{"email", "a@example.com"}, {"password", "abc123"}})), 0);
    EXPECT_EQ(
        code_of(call("auth.email_login", {{"email", "a@example.com"}, {"password", password}})), 0);
    EXPECT_EQ(
        code_of(call("auth.email_login", {{"email", "a@example.com"}, {"password", "abc123"}})),
        10031);
    EXPECT_EQ(
        code_of(call("auth.email_login", {{"email", "a@example.com"}, {"password", password}})), 0);

    // A reset password expires unused.
    call("auth.forgot_password", {{"email", "a@example.com"}});
    now_ += 31 * 60 * 1000;
    for (const auto& name : lx::FileSystem::list_directory(home() / "outbox")) {
        if (name == files[0])
            continue;
        std::string later =
            *lx::FileSystem::read_file(home() / "outbox" / name, lx::test::kMaxTestFileBytes);
        later = later.substr(later.find("\r\n\r\n") + 4);
        std::erase(later, '\r');
        std::erase(later, '\n');
        const std::string text = CommunityBase64::decode(later).value_or("");
        const std::string expired = text.substr(text.find(marker) + marker.size(), 12);
        EXPECT_EQ(
            code_of(call("auth.email_login", {{"email", "a@example.com"}, {"password", expired}})),
            10031);
    }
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
    auto held = hold_first_clock_read();
    const json topics = CommunityEnvelope::make_request(
        "topic.all", json::object(), config_.app_key, config_.app_secret, now_, "install-a", "");
    std::promise<json> running;
    std::promise<json> queued;
    std::promise<std::optional<lx::Error>> queued_blob;
    backend_->send(topics, [&](json reply) { running.set_value(std::move(reply)); });
    held->entered.get_future().wait();
    backend_->send(topics, [&](json reply) { queued.set_value(std::move(reply)); });
    backend_->fetch_blob(
        "community-image://0123456789abcdef01234567/s",
        [&](auto, std::optional<lx::Error> error) { queued_blob.set_value(error); });

    backend_.reset();
    held->release.set_value();

    EXPECT_EQ(code_of(running.get_future().get()), 0);
    EXPECT_EQ(code_of(queued.get_future().get()), -1004);
    auto blob_error = queued_blob.get_future().get();
    ASSERT_TRUE(blob_error);
    EXPECT_EQ(blob_error->code, -1100);
}

TEST_F(EmbeddedCommunityBackendTest, SignedRequestsCannotBeReplayedOrGivenAnotherToken) {
    const std::string mine = guest('a', "玩家一号");
    const std::string theirs = guest('b', "玩家二号");
    json like = CommunityEnvelope::make_request(
        "feed.favourite", {{"feed_id", post(theirs, "帖子")}}, config_.app_key, config_.app_secret,
        now_, "install-a", mine);
    json swapped_token = like;
    swapped_token["token"] = theirs;
    EXPECT_EQ(code_of(backend_->handle(swapped_token)), 70011);
    json swapped_install = like;
    swapped_install["install"] = "install-b";
    EXPECT_EQ(code_of(backend_->handle(swapped_install)), 70011);

    EXPECT_EQ(code_of(backend_->handle(like)), 0);
    EXPECT_EQ(code_of(backend_->handle(like)), 90001);  // the same request again
    now_ += 5 * 60 * 1000;
    EXPECT_EQ(code_of(backend_->handle(like)), 90001);

    // Two requests alike in every field but their nonces are both answered.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(code_of(call("topic.all", json::object())), 0);
}

// A session token works only with the install it was made for, however the request is signed.
TEST_F(EmbeddedCommunityBackendTest, ASessionServesOnlyTheInstallItWasMadeFor) {
    const std::string token = guest('a', "玩家一号");
    EXPECT_EQ(code_of(call("config.get", json::object(), token, "install-b")), 10003);
    EXPECT_EQ(code_of(call("feed.post", {{"text", "换了设备"}}, token, "install-b")), 10003);
    EXPECT_EQ(code_of(call("config.get", json::object(), token, "install-a")), 0);
}

// The signatures seen within the window are kept in the store, so a request sent again after a
// restart, or to another backend on the same home, is refused as well.
TEST_F(EmbeddedCommunityBackendTest, ARequestIsAnsweredOnceAcrossReopensAndBackends) {
    const std::string token = guest('a', "评论者");
    const std::string feed = post(token, "帖子");
    const json comment = CommunityEnvelope::make_request(
        "comment.post", {{"feed_id", feed}, {"content", "沙发"}}, config_.app_key,
        config_.app_secret, now_, "install-a", token);
    EXPECT_EQ(code_of(backend_->handle(comment)), 0);

    EmbeddedCommunityBackend other(home() / "backend.sqlite", config_);
    other.set_clock([this] { return now_; });
    EXPECT_EQ(code_of(other.handle(comment)), 90001);

    backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
    backend_->set_clock([this] { return now_; });
    now_ += 9 * 60 * 1000;
    EXPECT_EQ(code_of(backend_->handle(comment)), 90001);
    json comments = list("FeedComments", {{"feed_id", feed}}, 20, nullptr, token);
    EXPECT_EQ(comments["data"]["items"].size(), 1u) << comments.dump();

    // Past the window the request is refused for its age, and the store lets go of the
    // signatures it no longer needs.
    now_ += 2 * 60 * 1000;
    EXPECT_EQ(code_of(backend_->handle(comment)), 90001);
    EXPECT_EQ(code_of(call("topic.all", json::object())), 0);
    auto store = CommunityDatabase::open(home() / "backend.sqlite");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->query_one("SELECT count(*) AS n FROM seen_requests WHERE ts < ?",
                               {now_ - config_.request_window_ms}),
              (json{{"n", 0}}));
    EXPECT_EQ(store->query_one("SELECT count(*) AS n FROM seen_requests"), (json{{"n", 2}}));
}

// A power cut leaves each file as it was at its last sync. An account is on disk when its
// creation is answered, and so is a post (below); any other answered write (a comment) once a
// second has passed.
TEST_F(EmbeddedCommunityBackendTest, APowerCutLosesNothingAnsweredASecondBefore) {
    lx::test::ManualClockScope clock;
    const auto log = open_recorded_store();
    int cuts = 0;
    const auto power_cut = [&] {
        const auto left = home() / ("cut-" + std::to_string(++cuts));
        SyncRecorder::lay_out_power_cut(left);
        return CommunityDatabase::open(left / "backend.sqlite");
    };

    const std::string token = guest('a', "断电测试");
    auto after_login = power_cut();
    ASSERT_TRUE(after_login);
    EXPECT_EQ(after_login->query_one("SELECT count(*) AS n FROM accounts"), (json{{"n", 1}}));

    const std::string feed = post(token, "断电测试");
    for (int i = 0; i < 5; ++i)
        comment(token, feed, "第" + std::to_string(i) + "条");
    const int syncs = SyncRecorder::sync_count(log);
    clock.advance(1.0);
    // The log is synced once the second has passed.
    EXPECT_TRUE(SyncRecorder::wait_for_sync_count(log, syncs + 1));
    auto after_second = power_cut();
    ASSERT_TRUE(after_second);
    EXPECT_EQ(after_second->query_one("PRAGMA integrity_check"), (json{{"integrity_check", "ok"}}));
    EXPECT_EQ(after_second->query_one("SELECT count(*) AS n FROM comments"), (json{{"n", 5}}));
    SyncRecorder::reset();
}

// A post is on the disk when its answer goes, a picture's and a forward's too: the client
// drops its unsent copy on the answer, so no power cut after it may take the post back.
TEST_F(EmbeddedCommunityBackendTest, APowerCutRightAfterAPostIsAnsweredKeepsIt) {
    lx::test::ManualClockScope clock;
    open_recorded_store();
    const std::string token = guest('a', "刚发完");
    const std::string id = post(token, "发出去了");
    EXPECT_EQ(posts_after_power_cut(), (json{{"n", 1}}));

    const json picture = upload_picture(token);
    json with_picture = call("feed.post", {{"text", "带图"}, {"images", {picture}}}, token);
    ASSERT_EQ(code_of(with_picture), 0) << with_picture.dump();
    json forward = call("feed.forward", {{"feed_id", id}, {"text", "转发"}}, token);
    ASSERT_EQ(code_of(forward), 0) << forward.dump();
    EXPECT_EQ(posts_after_power_cut(), (json{{"n", 3}}));
    SyncRecorder::reset();
}

// A post's send key makes a repeat of the send answer the post made the first time, and says
// whether that post was made: for its writer alone, who may use a key once.
TEST_F(EmbeddedCommunityBackendTest, APostSentAgainWithItsKeyIsMadeOnce) {
    const std::string writer = guest('a', "作者");
    const std::string other = guest('b', "别人");
    const std::string key = "0123456789abcdef01234567";
    EXPECT_EQ(call("feed.sent", {{"send_key", key}}, writer)["data"]["feed_id"], json());

    const json first = call("feed.post", {{"text", "发一次"}, {"send_key", key}}, writer);
    ASSERT_EQ(code_of(first), 0) << first.dump();
    const json id = first["data"]["items"][0]["id"];
    now_ += 1000;  // not a replay of the same request: a send made again
    const json again = call("feed.post", {{"text", "发一次"}, {"send_key", key}}, writer);
    ASSERT_EQ(code_of(again), 0) << again.dump();
    EXPECT_EQ(again["data"]["items"][0]["id"], id);
    EXPECT_EQ(again["data"]["items"][0]["text"], "发一次");
    EXPECT_EQ(call("feed.sent", {{"send_key", key}}, writer)["data"]["feed_id"], id);

    // Another writer's key is their own.
    EXPECT_EQ(call("feed.sent", {{"send_key", key}}, other)["data"]["feed_id"], json());
    const json theirs = call("feed.post", {{"text", "我的"}, {"send_key", key}}, other);
    ASSERT_EQ(code_of(theirs), 0) << theirs.dump();
    EXPECT_NE(theirs["data"]["items"][0]["id"], id);
    EXPECT_EQ(CommunityDatabase::open(home() / "backend.sqlite")
                  ->query_one("SELECT count(*) AS n FROM feeds"),
              (json{{"n", 2}}));

    for (const json& bad : {json("short"), json(12), json(nullptr)}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_EQ(code_of(call("feed.post", {{"text", "坏键"}, {"send_key", bad}}, writer)), 90001);
        EXPECT_EQ(code_of(call("feed.sent", {{"send_key", bad}}, writer)), 90001);
    }
}

// A key whose post was deleted since answers as a call on a deleted post does (20001), and
// makes no new post; the question whether the key made a post still says it did.
TEST_F(EmbeddedCommunityBackendTest, AKeyWhosePostIsDeletedAnswersItIsGone) {
    const std::string writer = guest('a', "作者");
    const std::string key = "0123456789abcdef01234567";
    const json first = call("feed.post", {{"text", "发了又删"}, {"send_key", key}}, writer);
    ASSERT_EQ(code_of(first), 0) << first.dump();
    const json id = first["data"]["items"][0]["id"];
    ASSERT_EQ(code_of(call("feed.delete", {{"feed_id", id}}, writer)), 0);

    now_ += 1000;
    const json again = call("feed.post", {{"text", "发了又删"}, {"send_key", key}}, writer);
    EXPECT_EQ(code_of(again), 20001) << again.dump();
    EXPECT_EQ(call("feed.sent", {{"send_key", key}}, writer)["data"]["feed_id"], id);
    EXPECT_EQ(CommunityDatabase::open(home() / "backend.sqlite")
                  ->query_one("SELECT count(*) AS n FROM feeds"),
              (json{{"n", 1}}));
}

// A post answered is a post kept: when its log cannot be synced (a failing disk), the answer is
// the store's failure, so the client keeps its unsent copy rather than drop it for a post a
// power cut may take back.
TEST_F(EmbeddedCommunityBackendTest, APostWhoseLogCannotBeSyncedIsAStoreFailure) {
    lx::test::ManualClockScope clock;
    const auto log = open_recorded_store();
    const std::string token = guest('a', "坏盘");
    SyncRecorder::fail_syncs_of(log);
    const json reply = call("feed.post", {{"text", "同步不了的一条"}}, token);
    SyncRecorder::reset();
    EXPECT_EQ(code_of(reply), 90001) << reply.dump();
}

// The log's second holds whatever else the backend is doing: a commit reaches the disk a second
// after it is answered even while a slow request (a search reading thousands of posts) holds
// the store. The power goes while the search still runs.
TEST_F(EmbeddedCommunityBackendTest, APowerCutKeepsACommentAnsweredASecondBeforeASlowRequest) {
    lx::test::ManualClockScope clock;
    const auto log = open_recorded_store();
    const std::string token = guest('a', "慢请求");
    const std::string feed = post(token, "断电前");
    const int syncs = SyncRecorder::sync_count(log);
    comment(token, feed, "断电前一秒多");

    // The first request to reach the clock holds the store until released: a slow search.
    auto held = hold_first_clock_read();
    const json search = CommunityEnvelope::make_request(
        "list",
        {{"kind", "FeedSearch"},
         {"params", {{"keywords", std::string(47, 'a') + " zz"}}},
         {"count", 20},
         {"cursor", nullptr}},
        config_.app_key, config_.app_secret, now_, "install-a", token);
    std::promise<json> slow;
    backend_->send(search, [&](json reply) { slow.set_value(std::move(reply)); });
    held->entered.get_future().wait();
    clock.advance(1.5);
    const bool synced = SyncRecorder::wait_for_sync_count(log, syncs + 1);
    const json kept = comments_after_power_cut();
    held->release.set_value();

    EXPECT_TRUE(synced);
    EXPECT_EQ(kept, (json{{"n", 1}}));
    EXPECT_EQ(code_of(slow.get_future().get()), 0);
    SyncRecorder::reset();
}

// The log's second holds whatever else the process is doing: the sync has a thread of its own,
// so the pools' lanes full of work that hangs (picture loads, a mail server that never answers)
// do not hold it back.
TEST_F(EmbeddedCommunityBackendTest, APowerCutKeepsACommentAnsweredASecondBeforeWhileThePoolsHang) {
    lx::test::ManualClockScope clock;
    const auto log = open_recorded_store();
    const std::string token = guest('a', "忙碌的进程");
    const std::string feed = post(token, "断电前");
    const int syncs = SyncRecorder::sync_count(log);
    comment(token, feed, "断电前一秒多");

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    for (size_t i = 0; i < lx::ThreadPool::blocking().limits().max_threads; ++i)
        lx::DispatchQueue::blocking()->async([released] { released.wait(); });
    for (size_t i = 0; i < lx::ThreadPool::shared().limits().parallel; ++i)
        lx::DispatchQueue::global()->async([released] { released.wait(); });
    clock.advance(1.5);
    const bool synced = SyncRecorder::wait_for_sync_count(log, syncs + 1);
    const json kept = comments_after_power_cut();
    release.set_value();

    EXPECT_TRUE(synced);
    EXPECT_EQ(kept, (json{{"n", 1}}));
    SyncRecorder::reset();
}

// A test's clock that ends, or a host that goes, drops the delayed work still pending on it.
// The commits a dropped sync was for are synced as the clock changes, and every later commit
// still gets its sync a second after it.
TEST_F(EmbeddedCommunityBackendTest, EveryCommitIsSyncedAfterAClockWasPutAside) {
    std::filesystem::path log;
    std::string token;
    std::string feed;
    int syncs = 0;
    {
        lx::test::ManualClockScope first_clock;
        log = open_recorded_store();
        token = guest('a', "换了时钟");
        feed = post(token, "换了时钟");
        syncs = SyncRecorder::sync_count(log);
        comment(token, feed, "第一条");
    }
    EXPECT_TRUE(SyncRecorder::wait_for_sync_count(log, syncs + 1));

    lx::test::ManualClockScope clock;
    syncs = SyncRecorder::sync_count(log);
    comment(token, feed, "第二条");
    clock.advance(1.0);
    EXPECT_TRUE(SyncRecorder::wait_for_sync_count(log, syncs + 1));
    EXPECT_EQ(comments_after_power_cut(), (json{{"n", 2}}));
    SyncRecorder::reset();
}

// The pages a burst of writes copied into SQLite's cache go once the writes have been quiet
// for a second; reads still come through the mapping.
TEST_F(EmbeddedCommunityBackendTest, AQuietSecondLetsGoOfThePagesWritesCached) {
    lx::test::ManualClockScope clock;
    const std::string token = guest('a', "缓存测试");
    for (int i = 0; i < 20; ++i)
        post(token, "第" + std::to_string(i) + "条");
    const int64_t written = backend_->cache_bytes();
    ASSERT_GT(written, 64 * 1024);
    clock.advance(1.0);
    for (int wait = 0; wait < 10000 && backend_->cache_bytes() >= written / 4; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LT(backend_->cache_bytes(), written / 4);
    json feeds = list("NewFeeds", json::object(), 20, nullptr, token);
    EXPECT_EQ(feeds["data"]["items"].size(), 20u);
}

// A request on a full disk says so, and nothing answered before is lost; once there is room
// again the community goes on.
TEST_F(EmbeddedCommunityBackendTest, AFullDiskSaysSoAndKeepsWhatWasAnswered) {
    const std::string token = guest('a', "存储满了");
    const std::string feed = post(token, "之前的帖子");
    {
        FullDisk full;
        const json refused = call("feed.post", {{"text", "写不下"}}, token);
        EXPECT_EQ(code_of(refused), 90002) << refused.dump();
        EXPECT_EQ(code_of(call("comment.post", {{"feed_id", feed}, {"content", "写不下"}}, token)),
                  90002);
    }
    now_ += 1000;
    post(token, "有空间了");
    json feeds = list("NewFeeds", json::object(), 20, nullptr, token);
    ASSERT_EQ(feeds["data"]["items"].size(), 2u) << feeds.dump();
    EXPECT_EQ(feeds["data"]["items"][0]["text"], "有空间了");
    EXPECT_EQ(feeds["data"]["items"][1]["text"], "之前的帖子");
    EXPECT_EQ(feeds["data"]["items"][1]["comments_count"], 0);
}

// On a full disk no request can record its signature. A read sent again does no harm, so the
// reads are answered all the same; the writes keep their guard.
TEST_F(EmbeddedCommunityBackendTest, AFullDiskStillAnswersReads) {
    const std::string token = guest('a', "满盘读者");
    const std::string feed = post(token, "满盘之前的帖子");
    FullDisk full;
    const std::vector<std::pair<std::string, json>> lists = {
        {"NewFeeds", json::object()},
        {"HotFeeds", {{"days", 7}}},
        {"FeedComments", {{"feed_id", feed}}},
        {"ReceivedComments", json::object()},
    };
    for (const auto& [kind, params] : lists) {
        const json page = list(kind, params, 20, nullptr, token);
        EXPECT_EQ(code_of(page), 0) << kind << ": " << page.dump();
    }
    EXPECT_EQ(list("NewFeeds", json::object(), 20, nullptr, token)["data"]["items"][0]["id"], feed);
    const json config = call("config.get", json::object(), token);
    EXPECT_EQ(code_of(config), 0) << config.dump();
    EXPECT_EQ(code_of(call("topic.all", json::object())), 0);
    EXPECT_EQ(code_of(call("feed.post", {{"text", "写不下"}}, token)), 90002);
}

// A read answered on a full disk cannot record its signature: the signature is kept in memory
// for the window instead, so a captured copy is refused then and once there is room again. That
// memory is bounded: past it, a read on a full disk is refused as a write is.
TEST_F(EmbeddedCommunityBackendTest, AFullDiskAnswersACapturedReadOnce) {
    config_.max_unstored_signatures = 2;
    backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
    backend_->set_clock([this] { return now_; });
    const std::string token = guest('a', "满盘重放");
    const auto read = [&] {
        return CommunityEnvelope::make_request(
            "list",
            {{"kind", "NewFeeds"}, {"params", json::object()}, {"count", 20}, {"cursor", nullptr}},
            config_.app_key, config_.app_secret, now_, "install-a", token);
    };
    const json captured = read();
    {
        FullDisk full;
        EXPECT_EQ(code_of(backend_->handle(captured)), 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(code_of(backend_->handle(captured)), 90001);
        EXPECT_EQ(code_of(backend_->handle(read())), 0);
        EXPECT_EQ(code_of(backend_->handle(read())), 90002);
    }
    EXPECT_EQ(code_of(backend_->handle(captured)), 90001);

    // Past the window the kept signatures go, and reads on a full disk are answered again.
    now_ += config_.request_window_ms + 1;
    FullDisk full;
    EXPECT_EQ(code_of(backend_->handle(read())), 0);
    EXPECT_EQ(code_of(backend_->handle(read())), 0);
}

// The client forgets its token as it sends a logout and never reads the answer, so a logout
// answered as done must stay done. On a full disk it commits in the room the store keeps in
// reserve, and holds after a restart; with no room at all it is refused and keeps nothing, as
// any write. The reserve is made again once a write finds room.
TEST_F(EmbeddedCommunityBackendTest, ALogoutOnAFullDiskCommitsInTheRoomKeptForIt) {
    const std::string first = guest('a', "满盘登出");
    const std::string second = guest('b', "满盘再登出");
    const auto reserve = home() / "backend.sqlite-reserve";
    {
        FullDisk full(reserve);
        EXPECT_EQ(code_of(call("auth.logout", json::object(), first)), 0);
        EXPECT_EQ(code_of(call("config.get", json::object(), first)), 10003);
        EXPECT_EQ(code_of(call("config.get", json::object(), second)), 0);
    }
    // A restart: the application never lets its backend go, so it leaves nothing behind but
    // the store.
    const auto before_restart = std::move(backend_);
    backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
    backend_->set_clock([this] { return now_; });
    EXPECT_EQ(code_of(call("config.get", json::object(), first)), 10003);

    {
        FullDisk full;
        EXPECT_EQ(code_of(call("auth.logout", json::object(), second)), 90002);
        EXPECT_EQ(code_of(call("config.get", json::object(), second)), 0);
    }
    EXPECT_EQ(code_of(call("topic.all", json::object())), 0);
    EXPECT_TRUE(std::filesystem::exists(reserve));
    EXPECT_EQ(code_of(call("config.get", json::object(), second)), 0);
    EXPECT_EQ(CommunityDatabase::open(home() / "backend.sqlite")
                  ->query_one("SELECT count(*) AS n FROM sessions"),
              (json{{"n", 1}}));
}

TEST_F(EmbeddedCommunityBackendTest, ADeletedPostShowsNothingOfWhatItSaid) {
    const std::string author = guest('a', "作者甲");
    const std::string reader = guest('b', "读者乙");
    const json image = upload_picture(author);
    json posted = call("feed.post",
                       {{"text", "秘密内容"},
                        {"title", "标题"},
                        {"images", {image}},
                        {"lat", 39.9},
                        {"lon", 116.4},
                        {"place_name", "某个地方"}},
                       author);
    ASSERT_EQ(code_of(posted), 0) << posted.dump();
    const std::string id = posted["data"]["items"][0]["id"];
    ASSERT_EQ(code_of(call("feed.favourite", {{"feed_id", id}}, reader)), 0);
    json forward = call("feed.forward", {{"feed_id", id}, {"text", "转发"}}, reader);
    ASSERT_EQ(code_of(forward), 0) << forward.dump();
    ASSERT_EQ(code_of(call("feed.delete", {{"feed_id", id}}, author)), 0);

    const json by_id = list("OneFeed", {{"feed_id", id}}, 1, nullptr, reader);
    const json favourites = list("FavouriteFeeds", json::object(), 20, nullptr, reader);
    const json forwards = list("NewFeeds", json::object(), 20, nullptr, reader);
    ASSERT_EQ(forwards["data"]["items"].size(), 1u);
    for (const json& record : {by_id["data"]["items"][0], favourites["data"]["items"][0],
                               forwards["data"]["items"][0]["origin_feed"]}) {
        EXPECT_EQ(record["id"], id);
        EXPECT_EQ(record["status"], 2);
        EXPECT_EQ(record["text"], "");
        EXPECT_EQ(record["title"], "");
        EXPECT_TRUE(record["image_urls"].empty());
        EXPECT_FALSE(record.contains("location"));
    }
}

// A post's reply is made from what was just written rather than read back: it must still be
// the post as anyone reading it afterwards gets it, a topic or user named twice shown once.
TEST_F(EmbeddedCommunityBackendTest, APostsReplyIsThePostAsItIsReadAfterwards) {
    const std::string author = guest('a', "作者甲");
    const std::string friend_token = guest('b', "朋友乙");
    const std::string friend_uid = call("config.get", {}, friend_token)["data"]["user"]["id"];
    const std::string topics[] = {"0123456789abcdef0123456a", "0123456789abcdef0123456b"};
    {
        auto db = CommunityDatabase::open(home() / "backend.sqlite");
        for (const auto& topic : topics)
            ASSERT_TRUE(db->run("INSERT INTO topics(id, name, created_at) VALUES(?, ?, 0)",
                                {topic, "话题" + topic.substr(23)}));
    }
    const json image = upload_picture(author);

    json posted = call("feed.post",
                       {{"text", "出装分享"},
                        {"title", "标题"},
                        {"topics", {topics[1], topics[0], topics[1]}},
                        {"mentions", {friend_uid, friend_uid}},
                        {"images", {image, image}},
                        {"lat", 39.9},
                        {"lon", 116.4},
                        {"place_name", "某个地方"}},
                       author);
    ASSERT_EQ(code_of(posted), 0) << posted.dump();
    const json reply = posted["data"]["items"][0];
    const json read = list("OneFeed", {{"feed_id", reply["id"]}}, 1, nullptr, author);
    EXPECT_EQ(reply, read["data"]["items"][0]);
    EXPECT_EQ(reply["topics"].size(), 2u);
    EXPECT_EQ(reply["related_user"].size(), 1u);
    EXPECT_EQ(reply["image_urls"].size(), 2u);

    json forwarded =
        call("feed.forward",
             {{"feed_id", reply["id"]}, {"text", "转发"}, {"mentions", {friend_uid}}}, author);
    ASSERT_EQ(code_of(forwarded), 0) << forwarded.dump();
    const json forward = forwarded["data"]["items"][0];
    EXPECT_EQ(forward, list("OneFeed", {{"feed_id", forward["id"]}}, 1, nullptr,
                            author)["data"]["items"][0]);
    EXPECT_EQ(forward["origin_feed"]["forward_count"], 1);
}

TEST_F(EmbeddedCommunityBackendTest, AReplyNamesOnlyACommentOfTheSamePost) {
    const std::string token = guest('a', "作者甲");
    const std::string first = post(token, "第一帖");
    const std::string second = post(token, "第二帖");
    json comment = call("comment.post", {{"feed_id", first}, {"content", "评论"}}, token);
    ASSERT_EQ(code_of(comment), 0) << comment.dump();
    const std::string comment_id = comment["data"]["comment"]["id"];
    EXPECT_EQ(
        code_of(call("comment.post",
                     {{"feed_id", second}, {"content", "回复"}, {"reply_comment_id", comment_id}},
                     token)),
        20014);
    EXPECT_EQ(
        code_of(call("comment.post",
                     {{"feed_id", first}, {"content", "回复"}, {"reply_comment_id", comment_id}},
                     token)),
        0);
}

// "Z" and `marks` combining acute accents: one composed character however many there are.
std::string letter_with_marks(size_t marks) {
    std::string text = "Z";
    for (size_t i = 0; i < marks; ++i)
        text += "\u0301";
    return text;
}

TEST_F(EmbeddedCommunityBackendTest, TextsHoldNoOutsizedCharacterAndBoundedBytes) {
    const std::string author = guest('a', "作者甲");
    const std::string editor = guest('b', "小编乙");
    const std::string editor_uid = call("config.get", {}, editor)["data"]["user"]["id"];
    {
        auto db = CommunityDatabase::open(home() / "backend.sqlite");
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->run("UPDATE users SET atype = 1 WHERE uid = ?", {editor_uid}));
    }
    const std::string feed = post(author, "第一帖");
    const auto codes = [&](const std::string& text) {
        return std::vector<int>{
            code_of(call("feed.post", {{"text", text}}, author)),
            code_of(call("comment.post", {{"feed_id", feed}, {"content", text}}, author)),
            code_of(call("letter.send", {{"uid", editor_uid}, {"content", text}}, author))};
    };
    // 100 KB that counts as one character.
    EXPECT_EQ(codes(letter_with_marks(50'000)), (std::vector<int>{20008, 20007, 11003}));
    EXPECT_EQ(codes(letter_with_marks(31)), (std::vector<int>{20008, 20007, 11003}));
    EXPECT_EQ(codes("a" + letter_with_marks(30)), (std::vector<int>{0, 0, 0}));
    // 200 characters of 25 bytes each: within the length, over the bytes of a comment.
    std::string families;
    for (int i = 0; i < 200; ++i)
        families += "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    EXPECT_EQ(codes(families), (std::vector<int>{0, 20007, 11003}));

    EXPECT_EQ(
        code_of(call("feed.post", {{"text", "标题"}, {"title", letter_with_marks(40)}}, author)),
        20013);
    EXPECT_EQ(code_of(call("feed.post",
                           {{"text", "地点"},
                            {"lat", 39.9},
                            {"lon", 116.4},
                            {"place_name", std::string(2000, 'x')}},
                           author)),
              20008);
}

TEST_F(EmbeddedCommunityBackendTest, TheSeedLoadsOnTheOpenAfterAnInterruptedFirstRun) {
    const auto seed = home() / "seed.json";
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(
        seed, R"({"topics":[{"id":"0123456789abcdef01234567","name":"测试话题"}]})"));
    config_.seed = true;
    // The first launch dies before the seed is in (here: it cannot be read).
    backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
    backend_->set_clock([this] { return now_; });
    backend_->set_seed_path(home() / "missing.json");
    EXPECT_TRUE(call("topic.all", json::object())["data"]["items"].empty());

    for (int launch = 0; launch < 2; ++launch) {
        backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
        backend_->set_clock([this] { return now_; });
        backend_->set_seed_path(seed);
        EXPECT_EQ(call("topic.all", json::object())["data"]["items"].size(), 1u) << launch;
    }
}

// Requests answered on the caller's thread leave the write back of the log to the backend's
// queue; once it has run, the next write starts the log over, so the log never grows far past
// the size it is folded at (left to the requests, it would reach four times that first).
TEST_F(EmbeddedCommunityBackendTest, TheLogIsFoldedBackOnTheQueueBetweenRequests) {
    config_.checkpoint_log_pages = 40;
    backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
    backend_->set_clock([this] { return now_; });
    const std::string token = guest('a', "记录者");
    // The frames in the log: mxFrame of the header SQLite keeps at the start of the -shm file,
    // a 32-bit number in the machine's own order 16 bytes in.
    auto log_frames = [&] {
        std::ifstream shm(home() / "backend.sqlite-shm", std::ios::binary);
        uint32_t frames = 0;
        shm.seekg(16);
        shm.read(reinterpret_cast<char*>(&frames), sizeof frames);
        return frames;
    };
    uint32_t largest = 0;
    for (int i = 0; i < 30; ++i) {
        post(token, "第" + std::to_string(i) + "条");
        largest = std::max(largest, log_frames());
        // A request through the queue is answered after the fold the post queued.
        std::promise<void> answered;
        backend_->send(CommunityEnvelope::make_request("topic.all", {{"count", 1}}, config_.app_key,
                                                       config_.app_secret, now_, "install-a", ""),
                       [&](json) { answered.set_value(); });
        answered.get_future().wait();
    }
    EXPECT_GE(largest, 40u);
    EXPECT_LT(largest, 100u);
}

TEST_F(EmbeddedCommunityBackendTest, TheStoreAndItsJournalFilesAreOwnerOnly) {
    post(guest('a', "作者甲"), "写点什么");
    for (const char* name :
         {"backend.sqlite", "backend.sqlite-wal", "backend.sqlite-shm", "backend.sqlite-reserve"}) {
        struct stat info {};
        ASSERT_EQ(::stat((home() / name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

// A FIFO that another program left at the journal's name of a store in use would hold the
// store's opening, and every request after it, for good: the store is not opened, and each
// request answers at once that it cannot be.
TEST_F(EmbeddedCommunityBackendTest, AStoreThatCannotBeOpenedIsAnsweredAtOnce) {
    post(guest('a', "作者甲"), "写点什么");
    backend_.reset();
    const auto journal = home() / "backend.sqlite-journal";
    ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
    auto backend = std::make_shared<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
    backend->set_clock([now = now_] { return now; });
    const json request = CommunityEnvelope::make_request(
        "topic.all", json::object(), config_.app_key, config_.app_secret, now_, "install-a", "");
    const auto unavailable = lx::test::answer_within_time(
        [backend, request] { return code_of(backend->handle(request)) == 90003; }, journal);
    EXPECT_EQ(unavailable, std::optional<bool>(true));
}

TEST_F(EmbeddedCommunityBackendTest, ASlowTokenVerifierHoldsUpNoOtherRequest) {
    std::promise<void> asked;
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    std::string body_token;
    bool token_in_url = true;
    lx::test::FixtureServer verifier;
    verifier.handle("/verify", [&](const httplib::Request& request, httplib::Response& response) {
        token_in_url = request.target.find("token") != std::string::npos;
        body_token = request.get_param_value("access_token");
        asked.set_value();
        answered.wait();
        response.set_content(json{{"openid", "openid-1"}}.dump(), "application/json");
    });
    config_.token_verify_url = verifier.url("/verify");
    backend_ = std::make_unique<EmbeddedCommunityBackend>(home() / "backend.sqlite", config_);
    backend_->set_clock([this] { return now_; });

    std::promise<json> login;
    auto login_reply = login.get_future();
    backend_->send(
        CommunityEnvelope::make_request("auth.login",
                                        {{"proof", "platform"},
                                         {"platform", "qq"},
                                         {"openid", "openid-1"},
                                         {"access_token", "secret-token"},
                                         {"name", "企鹅玩家"}},
                                        config_.app_key, config_.app_secret, now_, "install-a", ""),
        [&](json reply) { login.set_value(std::move(reply)); });
    asked.get_future().wait();

    std::promise<json> topics;
    backend_->send(CommunityEnvelope::make_request("topic.all", json::object(), config_.app_key,
                                                   config_.app_secret, now_, "install-b", ""),
                   [&](json reply) { topics.set_value(std::move(reply)); });
    EXPECT_EQ(code_of(topics.get_future().get()), 0);
    EXPECT_EQ(login_reply.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    answer.set_value();
    EXPECT_EQ(code_of(login_reply.get()), 0);
    EXPECT_FALSE(token_in_url);
    EXPECT_EQ(body_token, "secret-token");
}

}  // namespace
