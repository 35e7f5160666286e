/*
 * Tests the static push-message manager. It forwards alias registration, start-up, device tokens
 * and received payloads to a delegate. It remembers a failed alias in user defaults so that a
 * later app-key call retries it, and it opens a screen for an opened payload. All of its state is
 * static, so the fixture resets the manager before and after each test to keep the tests
 * independent.
 */
#include "community/feeds/KXComFeedDetailViewController.h"
#include "community/messages/KXComMessageManager.h"
#include "community/messages/KXComRemoteNoticeViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityService.h"
#include "tests/community/messages/KXComMessagesTest.h"

namespace lx::test {
namespace {

class KXComMessageManagerTest : public KXComMessagesTest {
protected:
    void SetUp() override {
        KXComMessagesTest::SetUp();
        KXComMessageManager::reset();
    }
    void TearDown() override {
        KXComMessageManager::reset();
        KXComMessagesTest::TearDown();
    }

    // What the manager presented over the root screen after the payload, if anything.
    std::shared_ptr<ViewController> opened(const nlohmann::json& payload) {
        auto root = ViewController::make<ViewController>();
        window().set_root_view_controller(root);
        settle();
        KXComMessageManager::handleUserInfo(payload);
        settle();
        auto navigation =
            std::dynamic_pointer_cast<NavigationController>(root->presented_view_controller());
        return navigation ? navigation->top_view_controller() : nullptr;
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
    // Starts as a failure, so the first alias attempt is reported as failed; it is reset further
    // down so a retry succeeds.
    std::optional<lx::Error> outcome = lx::Error{"test", 1, "push service down"};
    auto handler = std::make_shared<KXComMessageDelegate>();
    handler->addAlias_type_response = [&](const std::string& alias, const std::string& type,
                                          KXComMessageDelegate::Response response) {
        added.push_back(alias + "/" + type);
        // Answers synchronously with the current outcome, so the checks right after setAppkey
        // already see the result.
        response(nlohmann::json::object(), outcome);
    };
    EXPECT_EQ(KXComMessageManager::messageDelegate(), nullptr);
    KXComMessageManager::setMessageDelegate(handler);
    KXComMessageManager::setMessageDelegate(nullptr);  // refused: the handler stays
    EXPECT_EQ(KXComMessageManager::messageDelegate(), handler);

    // Without a failed alias the key is only stored; with one, the alias is added again, also
    // when no key is given (which is not stored).
    KXComMessageManager::setAppkey("key-1");
    EXPECT_TRUE(added.empty());
    auto user = login_guest("玩家甲");
    auto& defaults = UserDefaults::standard();
    // Marks an earlier failure, so the next setAppkey call retries the alias for the logged-in
    // user's uid with the type KX_COMMUNITY.
    defaults.set_bool(KXComMessageManager::addAliasFailKey, true);
    KXComMessageManager::setAppkey(std::nullopt);
    EXPECT_EQ(KXComMessageManager::appKey(), "key-1");
    EXPECT_EQ(added, std::vector<std::string>{user->uid + "/KX_COMMUNITY"});
    // The retry failed again, so the flag stays set.
    EXPECT_EQ(defaults.boolean(KXComMessageManager::addAliasFailKey), true);
    // A retry that succeeds forgets the failure.
    outcome.reset();
    KXComMessageManager::setAppkey("key-2");
    EXPECT_EQ(added.size(), 2u);
    EXPECT_FALSE(defaults.boolean(KXComMessageManager::addAliasFailKey));
}

TEST_F(KXComMessageManagerTest, ReceivedPayloadsRefreshCountsAndReachTheHandler) {
    login_guest("玩家甲");
    int refreshed = 0;
    auto token = NotificationCenter::default_center().add_observer(
        CommunityService::unreadRefreshNotification, [&](const Notification&) { ++refreshed; });
    // A payload carrying the kxwsq key makes the manager post the unread-refresh notification,
    // which is awaited rather than checked at once.
    KXComMessageManager::didReceiveRemoteNotification({{"kxwsq", 1}});
    ASSERT_TRUE(wait_for([&] { return refreshed == 1; }));

    std::vector<std::string> heard;
    auto handler = std::make_shared<KXComMessageDelegate>();
    handler->didReceiveRemoteNotification = [&](const nlohmann::json& info) {
        heard.push_back(info.dump());
    };
    handler->startWithAppKey_launchOptions = [&](const std::string& key, const nlohmann::json&) {
        heard.push_back("start:" + key);
    };
    handler->registerDeviceToken = [&](const std::string& token) {
        heard.push_back("token:" + token);
    };
    KXComMessageManager::setMessageDelegate(handler);
    KXComMessageManager::setAppkey("key");
    KXComMessageManager::startWithOptions(nlohmann::json::object());
    KXComMessageManager::registerDeviceToken("abc");
    KXComMessageManager::didReceiveRemoteNotification({{"alert", "hi"}});
    // The delegate sees each call in order: the start with the stored key, then the token, then
    // the payload unchanged as JSON.
    EXPECT_EQ(heard, (std::vector<std::string>{"start:key", "token:abc", R"({"alert":"hi"})"}));
    // Removes the observer before the counter it captures by reference goes out of scope.
    NotificationCenter::default_center().remove_observer(token);
}

TEST_F(KXComMessageManagerTest, OpenedPayloadsOpenOneOfTheTwoScreens) {
    login_guest("玩家甲");
    // The payload names the screen to open under tavlo_comm_afteropen_controller. Only the two
    // names shown here open anything.
    EXPECT_TRUE(std::dynamic_pointer_cast<KXComRemoteNoticeViewController>(
        opened({{"tavlo_comm_afteropen_controller", "KXComRemoteNoticeViewController"}})));
    auto detail = std::dynamic_pointer_cast<KXComFeedDetailViewController>(
        opened({{"tavlo_comm_afteropen_controller", "KXComFeedDetailViewController"},
                {"feed_id", "5c7a40000000000000000001"},
                {"comment_id", "5c7a60000000000000000001"}}));
    ASSERT_TRUE(detail);
    // A detail screen opened from a payload carries showType 1 and keeps the comment id in its
    // extra data.
    EXPECT_EQ(detail->showType, 1);
    EXPECT_EQ(detail->viewExtra().value("comment_id", ""), "5c7a60000000000000000001");
    // A post id that is no text, or a screen of another name, opens nothing.
    EXPECT_FALSE(opened(
        {{"tavlo_comm_afteropen_controller", "KXComFeedDetailViewController"}, {"feed_id", 42}}));
    EXPECT_FALSE(opened({{"tavlo_comm_afteropen_controller", "KXComUserCenterViewController"}}));
    // Without the screen key nothing opens, even when a post id is given.
    EXPECT_FALSE(opened({{"feed_id", "5c7a40000000000000000001"}}));
}

TEST_F(KXComMessageManagerTest, KeepsTheLatestDetailViewBlockUntilReset) {
    EXPECT_FALSE(KXComMessageManager::pushViewBlock());
    std::vector<int> ran;
    // Each registration replaces the kept block, so only the second one runs when the kept block
    // is called.
    KXComMessageManager::remoteNotificationForEnterDetailView([&] { ran.push_back(1); });
    KXComMessageManager::remoteNotificationForEnterDetailView([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());  // kept, not run
    ASSERT_TRUE(KXComMessageManager::pushViewBlock());
    KXComMessageManager::pushViewBlock()();
    EXPECT_EQ(ran, std::vector<int>{2});
    // Reset clears the kept block as well.
    KXComMessageManager::reset();
    EXPECT_FALSE(KXComMessageManager::pushViewBlock());
}

}  // namespace
}  // namespace lx::test
