/*
 * Checks the topic page against the seeded community. The page has five tabs, each backed by a
 * child controller, with the pinned post first in the latest list. The active-users tab opens a
 * user centre, and a follow button in the navigation bar follows and unfollows the topic.
 * items_topic takes the first topic from the all-topics request, and show makes a topic page the
 * root of a navigation stack. list casts the child at a tab index to the request table controller,
 * whose load state and dataArray the tests poll.
 */
#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComHotFeedMenuViewController.h"
#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComLoginManager.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/users/KXComTopicFeedViewController.h"
#include "community/users/KXComUserCenterViewController.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityTopic.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

// A picture's PNG bytes: each lookup of a named picture makes a new image.
std::optional<std::string> png(const ImageRef& image) {
    // A null image gives nullopt, so two missing images also compare equal.
    return image ? image->png_data() : std::nullopt;
}

class KXComTopicFeedViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        Settings::shared().set("community_seed", "1");
    }

    // 出装分享, first of all topics, with a pinned post.
    std::shared_ptr<CommunityTopic> items_topic() {
        auto page = first_page(std::make_shared<AllTopicsListRequest>(20));
        EXPECT_TRUE(page.items && !page.items->empty());
        auto topic = std::dynamic_pointer_cast<CommunityTopic>(page.items->front());
        EXPECT_EQ(topic->name, "出装分享");
        return topic;
    }

    std::shared_ptr<KXComTopicFeedViewController> show(const std::shared_ptr<CommunityTopic>& t) {
        auto page = ViewController::make<KXComTopicFeedViewController>(t);
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(page));
        settle();
        return page;
    }

    static std::shared_ptr<KXComRequestTableViewController> list(
        const KXComTopicFeedViewController& page,
        int tab) {
        // at() throws for an index beyond the children, so a bad tab fails the test instead of
        // reading out of range.
        return std::dynamic_pointer_cast<KXComRequestTableViewController>(page.children().at(tab));
    }
};

TEST_F(KXComTopicFeedViewControllerTest, FiveTabsWithThePinnedPostsFirst) {
    auto page = show(items_topic());
    ASSERT_TRUE(page->menuControlView());
    ASSERT_EQ(page->children().size(), 5u);
    for (const char* tab : {"最新发布", "最后回复", "推荐", "最热", "活跃用户"})
        EXPECT_TRUE(driver().find_text(tab)) << tab;
    auto latest = list(*page, KXComTopicFeedViewController::LatestTab);
    // The wait needs both the end of loading and at least one row, because a finished load could
    // be empty.
    ASSERT_TRUE(wait_for([&] { return latest->isLoadFinish && !latest->dataArray.empty(); }));
    auto first = std::dynamic_pointer_cast<CommunityFeed>(latest->dataArray.front());
    // The pinned post comes before all other posts.
    EXPECT_EQ(first->text, "精华帖：射手对线的五个细节，看完少死一半。");

    ASSERT_TRUE(driver().tap_text("最热"));
    settle();
    auto hot = page->children().at(KXComTopicFeedViewController::HotTab);
    EXPECT_TRUE(std::dynamic_pointer_cast<KXComHotFeedMenuViewController>(hot));
    // Only the selected tab's view is attached to the hierarchy: the hot tab's view is in, and the
    // latest list's view is out.
    EXPECT_TRUE(hot->view()->superview());
    EXPECT_FALSE(latest->view()->superview());
    ASSERT_TRUE(driver().tap_text("最热"));  // the current tab again changes nothing
    settle();
    EXPECT_TRUE(hot->view()->superview());

    // Appearing again after a pushed screen keeps the tab.
    page->navigation_controller()->push(ViewController::make(), false);
    settle();
    page->navigation_controller()->pop(false);
    settle();
    EXPECT_EQ(page->menuControlView()->currentIndex(), KXComTopicFeedViewController::HotTab);
    EXPECT_TRUE(hot->view()->superview());
}

TEST_F(KXComTopicFeedViewControllerTest, AnActiveUserOpensTheUserCentre) {
    auto page = show(items_topic());
    ASSERT_TRUE(driver().tap_text("活跃用户"));
    settle();
    auto users = list(*page, KXComTopicFeedViewController::ActiveUsersTab);
    ASSERT_TRUE(wait_for([&] { return users->isLoadFinish && !users->dataArray.empty(); }));
    settle();
    ASSERT_TRUE(driver().tap(users->tableView()->cell_for_row_at({0, 0})));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<KXComUserCenterViewController>(
        page->navigation_controller()->top_view_controller()));
}

TEST_F(KXComTopicFeedViewControllerTest, TheFollowButtonFollowsAndUnfollowsAfterTheGate) {
    auto topic = items_topic();
    ASSERT_FALSE(topic->is_focused);
    auto page = show(topic);
    auto button = page->followButton();
    ASSERT_TRUE(button);
    // 20 points square in the bar, centred across it.
    page->navigation_controller()->navigation_bar()->layout_if_needed();
    EXPECT_EQ(button->frame().size, Size(20, 20));
    EXPECT_EQ(button->frame().y(), 12);
    EXPECT_EQ(png(button->background_image_for_state(ControlStateNormal)),
              png(KXComResources::image("kx_forum_topic_nofocused")));
    page->followTopic();  // a visitor meets the login screen
    settle();
    EXPECT_FALSE(topic->is_focused);
    KXComLoginManager::reset();

    login_guest("话题粉");
    page->followTopic();
    // Following is asynchronous: the topic's flag flips when the reply arrives, and the button
    // then shows the followed image.
    ASSERT_TRUE(wait_for([&] { return topic->is_focused; }));
    settle();
    EXPECT_EQ(png(button->background_image_for_state(ControlStateNormal)),
              png(KXComResources::image("kx_forum_topic_focused")));
    // A second call on a followed topic unfollows it.
    page->followTopic();
    ASSERT_TRUE(wait_for([&] { return !topic->is_focused; }));
    settle();
    EXPECT_EQ(png(button->background_image_for_state(ControlStateNormal)),
              png(KXComResources::image("kx_forum_topic_nofocused")));
}

}  // namespace
}  // namespace lx::test
