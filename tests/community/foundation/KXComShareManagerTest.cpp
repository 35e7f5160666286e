/*
 * Tests how KXComShareManager finds its share handler: a factory registered under
 * kHandlerClassName in a process-wide registry builds the KXComShareDelegate that the manager
 * uses. storeAppKey passes the key to the handler's setAppKey callback, and appKey reports a key
 * only when that callback exists. askHandlerToOpenURL forwards to handleOpenURL and answers false
 * without it. The registry outlives a single test, so the fixture clears the handler name before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community/foundation/KXComShareManager.h"

namespace {

// Each test starts with no handler class, whatever an earlier test of the process registered.
class KXComShareManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering nullptr under the handler name leaves no factory, so the manager built next
        // has no handler.
        KXComShareManager::registerClassNamed(KXComShareManager::kHandlerClassName, nullptr);
    }
    void TearDown() override {
        KXComShareManager::registerClassNamed(KXComShareManager::kHandlerClassName, nullptr);
    }
};

TEST_F(KXComShareManagerTest, WithoutAHandlerClassNothingIsStoredOrAnswered) {
    KXComShareManager manager;
    EXPECT_EQ(manager.shareHadleDelegate(), nullptr);
    manager.storeAppKey("app-key");
    EXPECT_FALSE(manager.appKey());
    EXPECT_FALSE(manager.askHandlerToOpenURL("wx123://platformId=wechat"));
}

TEST_F(KXComShareManagerTest, TheRegisteredHandlerTakesTheKeyOncePerCall) {
    std::vector<std::string> keys;
    std::vector<std::string> urls;
    // A factory under another name must never run, which proves that the lookup uses only
    // kHandlerClassName.
    KXComShareManager::registerClassNamed("SomeOtherHandler", [] {
        ADD_FAILURE() << "only the handler's own name is looked up";
        return std::make_shared<KXComShareDelegate>();
    });
    // Each handler callback appends to a local vector, so the vectors record how many times the
    // handler was reached and in what order.
    KXComShareManager::registerClassNamed(KXComShareManager::kHandlerClassName, [&] {
        auto handler = std::make_shared<KXComShareDelegate>();
        handler->setAppKey = [&](const std::string& key) { keys.push_back(key); };
        handler->handleOpenURL = [&](const std::string& url) {
            urls.push_back(url);
            return true;
        };
        return handler;
    });
    KXComShareManager manager;
    ASSERT_NE(manager.shareHadleDelegate(), nullptr);
    manager.storeAppKey("first");
    EXPECT_EQ(keys, (std::vector<std::string>{"first"}));
    EXPECT_EQ(manager.appKey(), "first");
    // A second key is passed on again rather than ignored, and appKey follows the latest one.
    manager.storeAppKey("second");
    EXPECT_EQ(keys, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(manager.appKey(), "second");
    EXPECT_TRUE(manager.askHandlerToOpenURL("tencent100://share"));
    EXPECT_EQ(urls, (std::vector<std::string>{"tencent100://share"}));
    // The fixture clears only the handler name, so this extra registration is removed here to keep
    // it away from later tests.
    KXComShareManager::registerClassNamed("SomeOtherHandler", nullptr);
}

TEST_F(KXComShareManagerTest, AHandlerThatTakesNoKeyLeavesItUnstored) {
    // This handler exists but answers only isWechatInstalled: without setAppKey the key is
    // dropped, and without handleOpenURL the URL is refused.
    KXComShareManager::registerClassNamed(KXComShareManager::kHandlerClassName, [] {
        auto handler = std::make_shared<KXComShareDelegate>();
        handler->isWechatInstalled = [] { return true; };
        return handler;
    });
    KXComShareManager manager;
    ASSERT_NE(manager.shareHadleDelegate(), nullptr);
    manager.storeAppKey("app-key");
    EXPECT_FALSE(manager.appKey());
    EXPECT_FALSE(manager.askHandlerToOpenURL("wb123://response"));
}

}  // namespace
