#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <thread>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Settings.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "services/community/backend/RemoteCommunityBackend.h"
#include "tests/support/CommunityTest.h"

using nlohmann::json;

namespace {

// The embedded handler served over loopback HTTP, as a remote community server would be.
class CommunityServer {
public:
    explicit CommunityServer(std::filesystem::path database)
        : backend_(std::move(database), CommunityBackendConfig::from_settings()) {
        server_.Post(R"(/api/v1/([a-z._]+))", [this](const httplib::Request& request,
                                                     httplib::Response& response) {
            auto body = lx::JsonReader::parse(request.body);
            json envelope = body ? *body : json();
            // The token travels in the header; the envelope carries it for the
            // handler.
            const std::string auth = request.get_header_value("Authorization");
            if (auth.rfind("Bearer ", 0) == 0)
                envelope["token"] = auth.substr(7);
            {
                std::lock_guard lock(mutex_);
                ops_.push_back(request.matches[1]);
                if (auto it = statuses_.find(request.matches[1]); it != statuses_.end()) {
                    response.status = it->second;
                    response.set_content("gateway", "text/plain");
                    return;
                }
            }
            response.set_content(backend_.handle(envelope).dump(), "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    ~CommunityServer() {
        server_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> ops() const {
        std::lock_guard lock(mutex_);
        return ops_;
    }
    // The op answered from now on with the status and a body of plain text, as a gateway in
    // front of the server would.
    void answer_with_status(const std::string& op, int status) {
        std::lock_guard lock(mutex_);
        statuses_[op] = status;
    }

private:
    EmbeddedCommunityBackend backend_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> ops_;
    std::map<std::string, int> statuses_;
};

class RemoteCommunityBackendTest : public lx::test::CommunityTest {};

TEST_F(RemoteCommunityBackendTest, TheClientWorksThroughAServerOverHttp) {
    CommunityServer server(home() / "server.sqlite");
    lx::Settings::shared().set("community_server_url", server.url());
    CommunityService::setBackend(nullptr);

    auto user = login_guest("远程玩家");
    ASSERT_TRUE(user);
    auto feed = post("经由网络的帖子");
    ASSERT_TRUE(feed);
    EXPECT_FALSE(wait_done([&](auto done) { CommunityWriteRequests::likeFeed(feed, true, done); }));
    auto page = first_page(std::make_shared<NewFeedsListRequest>(20));
    ASSERT_FALSE(page.error);
    ASSERT_EQ(page.items->size(), 1u);
    EXPECT_EQ(page.items->front(), feed);
    EXPECT_TRUE(feed->liked);
    EXPECT_EQ(server.ops(),
              (std::vector<std::string>{"auth.login", "feed.post", "feed.like", "list"}));
    // Nothing was written to the embedded store of this app home.
    EXPECT_FALSE(std::filesystem::exists(home() / "community" / "backend.sqlite"));
}

TEST_F(RemoteCommunityBackendTest, TransportAndStatusFailuresBecomeErrors) {
    // Nothing listens on port 1: the URL-loading domain's "cannot connect".
    lx::Settings::shared().set("community_server_url", "http://127.0.0.1:1");
    CommunityService::setBackend(nullptr);
    auto page = first_page(std::make_shared<NewFeedsListRequest>(20));
    ASSERT_TRUE(page.error);
    EXPECT_EQ(page.error->domain, CommunityService::urlErrorDomain);
    EXPECT_EQ(page.error->code, -1004);

    // A status without a JSON error: the link's failure, a bad server response.
    for (const long status : {417L, 502L, 503L})
        EXPECT_EQ(
            RemoteCommunityBackend::reply_for(true, 0, status, "unavailable")["error"]["code"],
            -1011);
    EXPECT_EQ(RemoteCommunityBackend::reply_for(true, 0, 200, "not json")["error"]["code"], 90001);
    EXPECT_EQ(
        RemoteCommunityBackend::reply_for(false, lx::HttpClient::Timeout, 0, "")["error"]["code"],
        -1001);
    EXPECT_EQ(
        RemoteCommunityBackend::reply_for(
            true, 0, 403, R"({"ok":false,"error":{"code":70011,"reason":"x"}})")["error"]["code"],
        70011);
}

// A status that carries no community error (a gateway's 502, a proxy's 417) is a failed link,
// which every screen tells the player of (网络请求失败), not a server code that may be silent.
TEST_F(RemoteCommunityBackendTest, APostAnsweredByAGatewayFailsInTheUrlDomain) {
    CommunityServer server(home() / "server.sqlite");
    lx::Settings::shared().set("community_server_url", server.url());
    CommunityService::setBackend(nullptr);
    ASSERT_TRUE(login_guest("远程玩家"));
    server.answer_with_status("feed.post", 502);

    CommunityFeedDraft draft;
    draft.text = "网关之后的帖子";
    const auto error = wait_done([&](auto done) {
        CommunityWriteRequests::postFeed(
            draft, [done](std::optional<CommunityItems>, std::optional<lx::Error> error) {
                done(std::move(error));
            });
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, CommunityService::urlErrorDomain);
    EXPECT_EQ(error->code, -1011);
}

// A reply nested too deep or holding too many values is a malformed reply, not a crash or a
// process grown past its budget; so is one larger than the reply cap, which did come.
TEST_F(RemoteCommunityBackendTest, RepliesPastTheBoundsAreMalformed) {
    std::string wide = R"({"ok":true,"data":[[])";
    for (std::size_t value = 0; value < lx::JsonReader::kMaxValues; ++value)
        wide += ",[]";
    wide += "]}";
    for (const std::string& body :
         {R"({"ok":true,"data":)" + std::string(300000, '[') + std::string(300000, ']') + "}",
          R"({"ok":true,"data":)" + std::string(1000000, '[') + std::string(1000000, ']') + "}",
          wide})
        EXPECT_EQ(RemoteCommunityBackend::reply_for(true, 0, 200, body)["error"]["code"], 90001);
    EXPECT_EQ(
        RemoteCommunityBackend::reply_for(false, lx::HttpClient::TooLarge, 0, "")["error"]["code"],
        90001);
}

}  // namespace
