/*
 * Checks that tapping the compose button of a topic's feed list presents a navigation controller
 * whose first screen is an editor. That editor holds the same topic object and is not in forward
 * mode. A guest is logged in before the list is built. The test then closes the editor and lets
 * the dismissal finish.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComEditViewController.h"
#include "community/feeds/KXComFeedWithTopicTableViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityTopic.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComFeedWithTopicTableViewControllerTest = KXComUiTest;

TEST_F(KXComFeedWithTopicTableViewControllerTest, TheComposeButtonOpensTheEditorOfTheTopic) {
    login_guest("玩家甲");
    auto topic = std::make_shared<CommunityTopic>();
    topic->topicID = "5c7a10000000000000000001";
    topic->name = "出装";
    auto list = ViewController::make<KXComFeedWithTopicTableViewController>(topic);
    window().set_root_view_controller(ViewController::make<KXComNavigationController>(list));
    settle();
    // The button has to exist after the first layout pass, or the tap below has no target.
    ASSERT_TRUE(list->editButton());

    ASSERT_TRUE(driver().tap(list->editButton()));
    settle();
    auto shown =
        std::dynamic_pointer_cast<KXComNavigationController>(list->presented_view_controller());
    ASSERT_TRUE(shown);
    auto editor =
        std::dynamic_pointer_cast<KXComEditViewController>(shown->view_controllers().front());
    ASSERT_TRUE(editor);
    // Compares shared pointers, so the editor holds the very topic object that was passed in.
    EXPECT_EQ(editor->topic, topic);
    EXPECT_FALSE(editor->isForward());
    // Closes the editor and settles, so the presentation does not outlive the test.
    editor->onClickClose();
    settle();
}

}  // namespace
}  // namespace lx::test
