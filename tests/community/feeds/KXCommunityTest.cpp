/*
 * Tests KXCommunity's entry points: setting the app key and secret, re-adding a push alias that
 * failed before, and building the home screen. The fixture installs a login delegate that records
 * every key handed to it. Afterwards it removes the delegate and resets the message manager, so
 * neither carries into the next test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "community/feeds/KXComHomeFeedViewController.h"
#include "community/feeds/KXCommunity.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/messages/KXComMessageManager.h"
#include "platform/foundation/UserDefaults.h"
#include "services/community/CommunitySession.h"
#include "tests/support/CommunityTest.h"

namespace {

class KXCommunityTest : public lx::test::CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        login_ = std::make_shared<KXComLoginDelegate>();
        login_->setAppKey = [this](const std::string& key) { keys.push_back("login:" + key); };
        KXComLoginManager::setLoginHandler(login_);
    }
    void TearDown() override {
        KXComLoginManager::setLoginHandler(nullptr);
        KXComMessageManager::reset();
        CommunityTest::TearDown();
    }

    std::vector<std::string> keys;
    std::shared_ptr<KXComLoginDelegate> login_;
};

TEST_F(KXCommunityTest, TheKeyReachesEveryManagerAndTheSecretOnlyTheSession) {
    const std::string key(24, 'a');
    const std::string secret(32, 'b');
    // The login delegate is told the key exactly once, with no secret, while the session holds
    // both.
    KXCommunity::setAppKey_withAppSecret(key, secret);
    EXPECT_EQ(CommunitySession::shareInstance().appKey(), key);
    EXPECT_EQ(CommunitySession::shareInstance().appSecret(), secret);
    EXPECT_EQ(keys, (std::vector<std::string>{"login:" + key}));
    EXPECT_EQ(KXComMessageManager::appKey(), key);
}

TEST_F(KXCommunityTest, AFailedAliasIsAddedAgainWithTheUserId) {
    auto user = login_guest("别名");
    auto message = std::make_shared<KXComMessageDelegate>();
    std::vector<std::string> aliases;
    // Answers at once with an empty object and no error, and records alias/type so the test sees
    // each add.
    message->addAlias_type_response = [&](const std::string& alias, const std::string& type,
                                          KXComMessageDelegate::Response response) {
        aliases.push_back(alias + "/" + type);
        response(nlohmann::json::object(), std::nullopt);
    };
    KXComMessageManager::setMessageDelegate(message);
    // Without the failure flag set, setting the key adds no alias.
    KXCommunity::setAppKey_withAppSecret("k", "s");
    EXPECT_TRUE(aliases.empty());

    // The flag marks a failed earlier add; the next key set adds the alias again, as the user's
    // uid with type KX_COMMUNITY.
    lx::UserDefaults::standard().set_bool(KXComMessageManager::addAliasFailKey, true);
    KXCommunity::setAppKey_withAppSecret("k", "s");
    EXPECT_EQ(aliases, (std::vector<std::string>{user->uid + "/KX_COMMUNITY"}));
}

TEST_F(KXCommunityTest, EveryCallMakesANewHomeScreen) {
    auto first = KXCommunity::getFeedsViewController();
    auto second = KXCommunity::getFeedsViewController();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::dynamic_pointer_cast<KXComHomeFeedViewController>(first));
    // The modal form wraps its own new home screen as the only controller of a navigation stack.
    auto modal = KXCommunity::getFeedsModalViewController();
    ASSERT_EQ(modal->view_controllers().size(), 1u);
    EXPECT_NE(modal->view_controllers().front(), first);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<KXComHomeFeedViewController>(modal->view_controllers().front()));
    KXCommunity::setShowTopicName(true);
    EXPECT_TRUE(CommunitySession::shareInstance().showTopicName());
    // Turned back off once checked.
    KXCommunity::setShowTopicName(false);
}

}  // namespace
