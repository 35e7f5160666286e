/*
 * Tests how the shared SocialShareService handles callback URLs. Once a platform is registered
 * with its app id, handle_open_url claims URLs whose scheme is built from that id and refuses the
 * rest. The fixture resets the singleton before and after each test so that registrations do not
 * leak between tests.
 */
#include <gtest/gtest.h>

#include "services/SocialShareService.h"

namespace {

class SocialShareServiceTest : public ::testing::Test {
protected:
    void SetUp() override { service.reset(); }
    void TearDown() override { service.reset(); }

    // A reference to the process-wide instance, so each reset acts on what every other user of
    // shared() sees.
    SocialShareService& service = SocialShareService::shared();
};

TEST_F(SocialShareServiceTest, OnlyCallbacksOfRegisteredPlatformsAreOwned) {
    // Before any registration, even a matching callback is refused.
    EXPECT_FALSE(service.handle_open_url("wxf90885a86d6d52c7://oauth?code=1"));
    service.register_wechat("wxf90885a86d6d52c7", "secret", "");
    service.register_weibo_sso("3859661557", "secret", "https://apps.example/lingxi");
    service.register_qq("1105348921", "oTXXH51T56VKvPgV", "https://share.example/");
    // registered_platforms lists platforms in the order they were registered.
    EXPECT_EQ(service.registered_platforms(),
              (std::vector<SocialPlatform>{SocialPlatform::WeChat, SocialPlatform::Weibo,
                                           SocialPlatform::QQ}));
    struct Case {
        const char* url;
        bool owned;
    };
    // Scheme matching ignores letter case. Another id, a bare prefix, the id in a host instead of
    // the scheme, another app's scheme, an empty URL and text with no scheme are all refused.
    const Case cases[] = {
        {"wxf90885a86d6d52c7://oauth?code=1", true},
        {"WX03B2CA1EFDA26FA5://pay", true},
        {"wb3859661557://response", true},
        {"tencent1105348921://qzapp", true},
        {"QQ41E24939://response_from_qq?source=qq", true},  // 1105348921 in hexadecimal
        {"wx0000000000000000://oauth", false},
        {"tencent1://qzapp", false},
        {"https://wxf90885a86d6d52c7.example/", false},
        {"lingxi://open", false},
        {"", false},
        {"no scheme at all", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(service.handle_open_url(c.url), c.owned) << c.url;
}

TEST_F(SocialShareServiceTest, RegisteringAgainReplacesTheKeysInPlace) {
    service.register_qq("1105348921", "a", "");
    service.register_wechat("wx1", "b", "");
    // Registering QQ again swaps its id but keeps its first place in the list, and the old id's
    // callback is no longer owned.
    service.register_qq("6339949384", "c", "");
    EXPECT_EQ(service.registered_platforms(),
              (std::vector<SocialPlatform>{SocialPlatform::QQ, SocialPlatform::WeChat}));
    EXPECT_FALSE(service.handle_open_url("tencent1105348921://qzapp"));
    EXPECT_TRUE(service.handle_open_url("tencent6339949384://qzapp"));
}

TEST_F(SocialShareServiceTest, AnEmptyAppIdOwnsNothing) {
    // Empty ids register, but a bare prefix or an empty scheme must not match.
    service.register_wechat("", "", "");
    service.register_qq("", "", "");
    EXPECT_FALSE(service.handle_open_url("://x"));
    EXPECT_FALSE(service.handle_open_url("tencent://x"));
}

}  // namespace
