#include <gtest/gtest.h>

#include "community/feeds/KXComFeedScreens.h"
#include "community/feeds/KXComFeedWithTopicTableViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComFeedWithTopicTableViewControllerTest : public KXComUiTest {
protected:
    void TearDown() override {
        KXComFeedScreens::topicPostEditor = nullptr;
        KXComUiTest::TearDown();
    }
};

TEST_F(KXComFeedWithTopicTableViewControllerTest, TheComposeButtonOpensTheEditorOfTheTopic) {
    login_guest("玩家甲");
    auto topic = std::make_shared<CommunityTopic>();
    topic->topicID = "5c7a10000000000000000001";
    auto list = ViewController::make<KXComFeedWithTopicTableViewController>(topic);
    window().set_root_view_controller(ViewController::make<KXComNavigationController>(list));
    settle();
    ASSERT_TRUE(list->editButton());

    // Until the editor is built, the tap opens nothing.
    ASSERT_TRUE(driver().tap(list->editButton()));
    settle();
    EXPECT_FALSE(list->presented_view_controller());

    std::shared_ptr<CommunityTopic> asked;
    KXComFeedScreens::topicPostEditor = [&](const std::shared_ptr<CommunityTopic>& for_topic) {
        asked = for_topic;
        return ViewController::make<ViewController>();
    };
    ASSERT_TRUE(driver().tap(list->editButton()));
    settle();
    EXPECT_EQ(asked, topic);
    EXPECT_TRUE(list->presented_view_controller());
}

}  // namespace
}  // namespace lx::test
