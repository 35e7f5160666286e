#include "community/messages/KXComMessageManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/CommunityTest.h"

namespace lx::test {
namespace {

class KXComMessageManagerTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        KXComMessageManager::reset();
    }
    void TearDown() override {
        KXComMessageManager::reset();
        CommunityTest::TearDown();
    }
};

TEST_F(KXComMessageManagerTest, AliasGoesToTheHandlerAndAFailedOneIsRetriedWithTheKey) {
    // No handler: nothing runs, not even the response.
    bool answered = false;
    KXComMessageManager::addAlias_type_response(
        "uid", KXComMessageManager::aliasType,
        [&](const nlohmann::json&, const std::optional<lx::Error>&) { answered = true; });
    EXPECT_FALSE(answered);

    std::vector<std::string> added;
    auto handler = std::make_shared<KXComMessageDelegate>();
    handler->addAlias_type_response = [&](const std::string& alias, const std::string& type,
                                          KXComMessageDelegate::Response response) {
        added.push_back(alias + "/" + type);
        response(nlohmann::json::object(), std::nullopt);
    };
    KXComMessageManager::setMessageDelegate(handler);
    KXComMessageManager::setMessageDelegate(nullptr);  // refused: the handler stays

    // Without a failed alias the key is only stored; with one, the alias is added again.
    KXComMessageManager::setAppkey("key-1");
    EXPECT_TRUE(added.empty());
    auto user = login_guest("玩家甲");
    UserDefaults::standard().set_bool(KXComMessageManager::addAliasFailKey, true);
    KXComMessageManager::setAppkey(std::nullopt);  // refused: the key stays
    EXPECT_EQ(KXComMessageManager::appKey(), "key-1");
    KXComMessageManager::setAppkey("key-2");
    EXPECT_EQ(added, std::vector<std::string>{user->uid + "/KX_COMMUNITY"});
}

}  // namespace
}  // namespace lx::test
