/*
 * Drives the topic list screen in a test window against the seeded demo community. Each test
 * builds a KXComTopicsTableViewController, gives it an all, recommended or followed topics
 * request, and usually mounts it under a navigation controller and waits for its first load. The
 * tests then check the scroll offset after loading, the follow button flipping in place, and
 * followed-topic lists gaining and dropping rows through insertTopicToTableView and
 * deleteTopicFromTableView. They also check that follows made before the first load, or by another
 * user, leave the rows to the server load, and that a row tap pushes the topic's feed page.
 */
#include "community/foundation/KXComNavigationController.h"
#include "community/users/KXComCommonTopicTableViewCell.h"
#include "community/users/KXComTopicFeedViewController.h"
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
#include "services/community/CommunityWriteRequests.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

// The topic and user lists of the first-login walk, against the demo community.
class KXComTopicsTableViewControllerTest : public KXComUiTest {
protected:
    // The base set-up runs first, and the seed is chosen after it but before any test logs in or
    // sends a request.
    void SetUp() override {
        KXComUiTest::SetUp();
        // The demo community, which has topics to recommend.
        Settings::shared().set("community_seed", "1");
    }

    // Mounts the list as the root of a new navigation controller and waits until its first load
    // has finished with at least one item. It settles before and after that wait so the rows are
    // laid out when it returns. An empty result records a failure but still returns the list.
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
    // Advancing the driver lets a refresh strip that is still collapsing run out, so a leftover
    // offset would show in the check below.
    driver().advance(1);
    EXPECT_EQ(list->tableView()->content_offset().y, 0);
}

TEST_F(KXComTopicsTableViewControllerTest, FollowButtonTogglesTheTopicInPlace) {
    login_guest("玩家甲");
    auto list = ViewController::make<KXComTopicsTableViewController>();
    list->fetchRequest = std::make_shared<RecommendedTopicsListRequest>(20);
    show(list);
    // Only a list shown inside the first-login walk gets a right bar item, so a list built on its
    // own has none.
    EXPECT_EQ(list->navigation_item().right_items().size(), 0u);  // no "下一步" without a walk
    auto topic = std::dynamic_pointer_cast<CommunityTopic>(list->dataArray.front());
    ASSERT_TRUE(topic);
    auto cell = std::dynamic_pointer_cast<KXComCommonTopicTableViewCell>(
        list->tableView()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(cell);
    // The label puts a '#' on each side of the topic name, so the name 版本讨论 would read #版本讨论#.
    EXPECT_EQ(cell->topicNameLabel()->text(), "#" + topic->name + "#");
    EXPECT_EQ(cell->button()->current_title(), "关注");

    ASSERT_TRUE(driver().tap(cell->button()));
    // The wait watches the same topic object the list holds, so the follow updates the row's model
    // object in place.
    ASSERT_TRUE(wait_for([&] { return topic->is_focused; }));
    settle();
    // The cell is fetched again because the row may be reloaded with a new cell once the state
    // changes.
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
    // This waits on hasLoadedFirstPage rather than on rows, because a new guest follows nothing
    // and the list stays empty.
    ASSERT_TRUE(wait_for([&] { return list->hasLoadedFirstPage(list->fetchRequest); }));
    EXPECT_TRUE(list->dataArray.empty());
    auto topic = std::make_shared<CommunityTopic>();
    topic->topicID = "t1";
    topic->is_focused = true;
    list->insertTopicToTableView(topic);
    // The second insert of the same topic adds nothing, so an ID already listed gives no duplicate
    // row.
    list->insertTopicToTableView(topic);
    EXPECT_EQ(list->dataArray.size(), 1u);
    auto same_id = std::make_shared<CommunityTopic>();
    same_id->topicID = "t1";
    // Deletion matches by topicID, not by object: a separate topic carrying "t1" still removes the
    // row.
    list->deleteTopicFromTableView(same_id);
    EXPECT_TRUE(list->dataArray.empty());
}

// The login user's followed topics, made but not shown yet (their first load is still to
// come), take no row from a follow: that load lists every followed topic.
TEST_F(KXComTopicsTableViewControllerTest, AFollowBeforeTheFirstLoadLeavesTheListToLoadInFull) {
    auto user = login_guest("玩家丁");
    auto topic_with_id = [](const std::string& id, const std::string& name) {
        auto topic = std::make_shared<CommunityTopic>();
        topic->topicID = id;
        topic->name = name;
        return topic;
    };
    auto version = topic_with_id("5c7a10000000000000000001", "版本讨论");
    auto newbie = topic_with_id("5c7a10000000000000000002", "新手求助");
    ASSERT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::followTopic(version, true, done); }));
    auto list = ViewController::make<KXComTopicsTableViewController>();
    list->fetchRequest = std::make_shared<FollowedTopicsListRequest>(user->uid, 20);
    // Loading the view creates the list without showing it, so the next follow arrives before the
    // first load has run.
    list->view();
    ASSERT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::followTopic(newbie, true, done); }));
    settle();
    EXPECT_TRUE(list->dataArray.empty());

    window().set_root_view_controller(ViewController::make<KXComNavigationController>(list));
    settle();
    ASSERT_TRUE(wait_for([&] { return list->hasLoadedFirstPage(list->fetchRequest); }));
    settle();
    // Both follows, the one before the list was made and the one after, come back from the load
    // itself as exactly two rows.
    EXPECT_EQ(list->dataArray.size(), 2u);
}

// The login user's follows change the login user's own followed topics only: another user's
// list shows the new state but keeps its rows.
TEST_F(KXComTopicsTableViewControllerTest, AnotherUsersFollowedTopicsKeepTheirRows) {
    login_guest("玩家丙");
    auto list = ViewController::make<KXComTopicsTableViewController>();
    // 峡谷射手 follows 出装分享.
    list->fetchRequest =
        std::make_shared<FollowedTopicsListRequest>("5c7a20000000000000000011", 20);
    show(list);
    // This copies the vector of row pointers, so the comparisons below catch any row added,
    // dropped or reordered.
    const auto rows = list->dataArray;
    auto other = std::make_shared<CommunityTopic>();
    other->topicID = "5c7a10000000000000000001";
    other->name = "版本讨论";
    ASSERT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::followTopic(other, true, done); }));
    settle();
    EXPECT_EQ(list->dataArray, rows);
    // The login user follows and unfollows one of the listed topics too.
    auto listed = std::dynamic_pointer_cast<CommunityTopic>(rows.front());
    ASSERT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::followTopic(listed, true, done); }));
    ASSERT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::followTopic(listed, false, done); }));
    settle();
    EXPECT_EQ(list->dataArray, rows);
}

TEST_F(KXComTopicsTableViewControllerTest, ARowOpensItsTopicPage) {
    auto list = ViewController::make<KXComTopicsTableViewController>();
    list->fetchRequest = std::make_shared<AllTopicsListRequest>(20);
    show(list);
    auto topic = std::dynamic_pointer_cast<CommunityTopic>(list->dataArray.front());
    // Tapping row 0 should push a KXComTopicFeedViewController above the list that holds the very
    // topic object of that row.
    ASSERT_TRUE(driver().tap(list->tableView()->cell_for_row_at({0, 0})));
    settle();
    auto page = std::dynamic_pointer_cast<KXComTopicFeedViewController>(
        list->navigation_controller()->top_view_controller());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->topic(), topic);
}

}  // namespace
}  // namespace lx::test
