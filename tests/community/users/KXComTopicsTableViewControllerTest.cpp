#include "community/foundation/KXComNavigationController.h"
#include "community/users/KXComCommonTopicTableViewCell.h"
#include "community/users/KXComTopicsTableViewController.h"
#include "community/users/KXComUserTableViewCell.h"
#include "community/users/KXComUserTableViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityUser.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

// The topic and user lists of the first-login walk, against the demo community.
class KXComTopicsTableViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        // The demo community, which has topics to recommend.
        Settings::shared().set("community_seed", "1");
    }

    template <typename List>
    std::shared_ptr<List> show(std::shared_ptr<List> list) {
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(list));
        settle();
        EXPECT_TRUE(wait_for([&] { return list->isLoadFinish && !list->dataArray.empty(); }));
        settle();
        return list;
    }
};

// The refresh strip shows only while a load runs: once the topics are in, the list is back at
// its top.
TEST_F(KXComTopicsTableViewControllerTest, TheFirstLoadLeavesTheListAtItsTop) {
    auto list = ViewController::make<KXComTopicsTableViewController>();
    list->fetchRequest = std::make_shared<AllTopicsListRequest>(20);
    show(list);
    driver().advance(1);
    EXPECT_EQ(list->tableView()->content_offset().y, 0);
}

TEST_F(KXComTopicsTableViewControllerTest, FollowButtonTogglesTheTopicInPlace) {
    login_guest("玩家甲");
    auto list = ViewController::make<KXComTopicsTableViewController>();
    list->fetchRequest = std::make_shared<RecommendedTopicsListRequest>(20);
    show(list);
    EXPECT_EQ(list->navigation_item().right_items().size(), 0u);  // no "下一步" without a walk
    auto topic = std::dynamic_pointer_cast<CommunityTopic>(list->dataArray.front());
    ASSERT_TRUE(topic);
    auto cell = std::dynamic_pointer_cast<KXComCommonTopicTableViewCell>(
        list->tableView()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->topicNameLabel()->text(), "#" + topic->name + "#");
    EXPECT_EQ(cell->button()->current_title(), "关注");

    ASSERT_TRUE(driver().tap(cell->button()));
    ASSERT_TRUE(wait_for([&] { return topic->is_focused; }));
    settle();
    cell = std::dynamic_pointer_cast<KXComCommonTopicTableViewCell>(
        list->tableView()->cell_for_row_at({0, 0}));
    EXPECT_EQ(cell->button()->current_title(), "取消关注");
    // A recommended list keeps its rows; only the button changes.
    EXPECT_EQ(list->dataArray.front(), topic);
}

TEST_F(KXComTopicsTableViewControllerTest, FollowedTopicsGainAndLoseRows) {
    auto user = login_guest("玩家乙");
    auto list = ViewController::make<KXComTopicsTableViewController>();
    list->fetchRequest = std::make_shared<FollowedTopicsListRequest>(user->uid, 20);
    window().set_root_view_controller(ViewController::make<KXComNavigationController>(list));
    settle();
    ASSERT_TRUE(wait_for([&] { return list->isLoadFinish; }));
    EXPECT_TRUE(list->dataArray.empty());
    auto topic = std::make_shared<CommunityTopic>();
    topic->topicID = "t1";
    topic->is_focused = true;
    list->insertTopicToTableView(topic);
    list->insertTopicToTableView(topic);
    EXPECT_EQ(list->dataArray.size(), 1u);
    auto same_id = std::make_shared<CommunityTopic>();
    same_id->topicID = "t1";
    list->deleteTopicFromTableView(same_id);
    EXPECT_TRUE(list->dataArray.empty());
}

}  // namespace
}  // namespace lx::test
