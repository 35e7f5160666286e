/*
 * Tests KXComShareDelegateHandler: how it trims text for Weibo, what it sends to the share service
 * for a post or a forward, which finished shares it reports to the community backend, and which
 * return URLs it claims. The share tests replace the service's sender with a stub that keeps each
 * finish callback, so a test decides when and how every share ends. The fixture resets the service
 * afterwards. ShareCountingBackend wraps the real backend to observe share-count requests without
 * changing what reaches it.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "community/feeds/KXComShareDelegateHandler.h"
#include "community/foundation/KXComShareManager.h"
#include "platform/foundation/Text.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"
#include "services/community/backend/CommunityBackend.h"
#include "tests/support/CommunityTest.h"

namespace lx::test {
namespace {

// Concatenates piece the given number of times; a count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(KXComShareDelegateHandlerTest, WeiboTextIsCutOnWholeCharacters) {
    const std::string link = "http://l.cn/f?ak=k&platform=sina";
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    // Each 字 is one UTF-16 unit. Up to 129 units the text goes whole; past that it is cut to at
    // most 127 units plus ……. Worked: 126 字 plus three emoji make 132 units, and the first emoji
    // would fill units 127 and 128, so it is dropped and 126 units remain. With 125 字 the first
    // emoji ends at unit 127 and is kept.
    const Case cases[] = {
        {"129 units: whole", repeat("字", 129), repeat("字", 129) + " " + link},
        {"130 units: first 127", repeat("字", 130), repeat("字", 127) + "…… " + link},
        // 126 units of text, then a pair that would straddle unit 127: it goes whole.
        {"pair across the cut", repeat("字", 126) + repeat(emoji, 3),
         repeat("字", 126) + "…… " + link},
        {"pair ending at the cut", repeat("字", 125) + repeat(emoji, 3),
         repeat("字", 125) + emoji + "…… " + link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = KXComShareDelegateHandler::weiboText(c.text, link);
        EXPECT_EQ(text, c.expected);
        // A cut inside a surrogate pair would leave broken UTF-8, so validity is checked for every
        // case.
        EXPECT_TRUE(Text::is_valid_utf8(text));
    }
}

// The community backend with a note of every share the client counts: (post, platform).
class ShareCountingBackend : public CommunityBackend {
public:
    explicit ShareCountingBackend(std::shared_ptr<CommunityBackend> inner)
        : inner_(std::move(inner)) {}

    // Notes the feed_id and platform of every feed.share_stat request, then forwards each request,
    // counted or not, to the wrapped backend unchanged.
    void send(nlohmann::json request, ReplyHandler done) override {
        if (request.value("op", "") == "feed.share_stat") {
            const auto& args = request["args"];
            // The lock pairs with counted(), which copies the list under the same lock, so a
            // reader always gets a consistent snapshot.
            std::lock_guard lock(mutex_);
            counted_.emplace_back(args.value("feed_id", ""), args.value("platform", ""));
        }
        inner_->send(std::move(request), std::move(done));
    }
    void fetch_blob(std::string url, BlobHandler done) override {
        inner_->fetch_blob(std::move(url), std::move(done));
    }
    std::vector<std::pair<std::string, std::string>> counted() const {
        std::lock_guard lock(mutex_);
        return counted_;
    }

private:
    std::shared_ptr<CommunityBackend> inner_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> counted_;
};

class KXComShareDelegateHandlerShareTest : public CommunityTest {
protected:
    void TearDown() override {
        SocialShareService::shared().reset();
        CommunityTest::TearDown();
    }
};

TEST_F(KXComShareDelegateHandlerShareTest,
       AForwardSharesItsOriginWithItsOwnLinkOnlyToKnownPlatforms) {
    login_guest("玩家甲");
    auto origin = post("原文");
    origin->title = "标题";
    CommunityImageUrl image;
    image.small_url_string = "http://img.cn/s.jpg";
    origin->image_urls = {image};
    auto forward = std::make_shared<CommunityFeed>();
    forward->feedID = "fwd";
    forward->share_link = "http://l.cn/fwd";
    forward->origin_feed = origin;

    std::vector<std::pair<std::string, SocialShareContent>> sent;
    SocialShareService::ShareFinished finish;
    // Keeps the finish callback instead of calling it, so the qzone share stays open while the
    // next one starts.
    SocialShareService::shared().set_share_sender([&](const std::string& platform,
                                                      const SocialShareContent& content,
                                                      SocialShareService::ShareFinished finished) {
        sent.emplace_back(platform, content);
        finish = std::move(finished);
    });
    auto handler = std::make_shared<KXComShareDelegateHandler>();
    // Index 3 is qzone. For a forward, the text, title and first small image come from its origin,
    // but the link is the forward's own with the app key and platform appended. The handler
    // remembers the forward as its feed.
    handler->didSelectPlatformAtIndex_feed_viewController(3, forward, nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "qzone");
    EXPECT_EQ(sent[0].second.text, "原文");
    EXPECT_EQ(sent[0].second.title, "标题");
    EXPECT_EQ(sent[0].second.image_url, "http://img.cn/s.jpg");
    EXPECT_EQ(
        sent[0].second.url,
        "http://l.cn/fwd?ak=" + CommunitySession::shareInstance().appKey() + "&platform=qzone");
    EXPECT_EQ(handler->feed(), forward);

    // A second share while the first is open goes to its own platform.
    auto first_finish = finish;
    handler->didSelectPlatformAtIndex_feed_viewController(0, origin, nullptr);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, "sina");
    // The origin has no share_link, so no link is built.
    EXPECT_TRUE(sent[1].second.url.empty());
    ASSERT_TRUE(first_finish);
    first_finish(SocialShareService::kShareSucceeded);
    // Index 7 maps to no platform, so nothing is sent.
    handler->didSelectPlatformAtIndex_feed_viewController(7, origin, nullptr);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(KXComShareDelegateHandlerShareTest,
       AFinishedShareCountsItsOwnPlatformAndPostOnlyWhenShared) {
    login_guest("玩家甲");
    auto first = post("第一条");
    auto second = post("第二条");
    // Wraps the backend in use, so every request still reaches it.
    auto backend = std::make_shared<ShareCountingBackend>(CommunityService::backend());
    CommunityService::setBackend(backend);

    std::vector<SocialShareService::ShareFinished> finishes;
    SocialShareService::shared().set_share_sender([&](const std::string&, const SocialShareContent&,
                                                      SocialShareService::ShareFinished finished) {
        finishes.push_back(std::move(finished));
    });
    auto handler = std::make_shared<KXComShareDelegateHandler>();
    // Indexes 4, 2 and 1; the expected counts below show that 4 is qq and 2 is wxsession.
    handler->didSelectPlatformAtIndex_feed_viewController(4, first, nullptr);
    handler->didSelectPlatformAtIndex_feed_viewController(2, second, nullptr);
    handler->didSelectPlatformAtIndex_feed_viewController(1, first, nullptr);
    ASSERT_EQ(finishes.size(), 3u);
    // The later share finishes first; each reports the platform and post it was started with.
    finishes[1](SocialShareService::kShareSucceeded);
    finishes[0](SocialShareService::kShareSucceeded);
    // A share the platform did not complete is not counted.
    finishes[2](501);
    ASSERT_TRUE(wait_for([&] { return backend->counted().size() >= 2; }));
    // The client sends in order: once this later call answered, every count has arrived.
    EXPECT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::likeFeed(first, true, done); }));
    // Exactly two entries, in finish order: the 501 share of first is missing, and no share was
    // counted twice.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {second->feedID, "wxsession"}, {first->feedID, "qq"}};
    EXPECT_EQ(backend->counted(), expected);
}

TEST_F(KXComShareDelegateHandlerShareTest, TheShareManagerAnswersWhatTheShareServiceTakes) {
    // Registers QQ with the share service; only URLs for this registered app are taken, by either
    // the manager or the handler.
    SocialShareService::shared().register_qq("1105026571", "qq-key", "http://qq.cn");
    KXComShareDelegateHandler::registerWithShareManager();
    KXComShareManager manager;  // made after the registration, as at start-up
    struct Case {
        const char* url;
        bool taken;
    };
    const Case cases[] = {
        {"tencent1105026571://response_from_qq?source=qq", true},
        {"QQ41DD5E0B://response", true},   // the app id in hexadecimal
        {"tencent999://response", false},  // another app's
        {"wx123://oauth", false},          // WeChat is not registered
        {"http://qq.cn/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The manager and the handler's shared instance must agree on every URL, the empty one
        // included.
        EXPECT_EQ(manager.askHandlerToOpenURL(c.url), c.taken);
        EXPECT_EQ(KXComShareDelegateHandler::shareInstance()->handleOpenURL(c.url), c.taken);
    }
    // Puts nullptr under the handler class name, so the registration made above does not carry
    // into later tests.
    KXComShareManager::registerClassNamed(KXComShareManager::kHandlerClassName, nullptr);
}

}  // namespace
}  // namespace lx::test
