/*
 * Tests how the latest-posts list of the seeded topic takes in a feed that has just been posted.
 * SetUp builds the list for the version topic and gives it a top-feed helper for pinned posts. It
 * puts the list inside a navigation controller and waits until loading finishes with a pinned post
 * in the first row. `announce` posts the same notification a finished post sends. The list adds
 * that feed on a later turn of the main queue, so each test calls `settle()` before it checks
 * rows. The second test posts once while the list is alive and once after it is released.
 */
#include <gtest/gtest.h>

#include "community/feeds/KXComFeedWithTopicLatestFeedTableViewController.h"
#include "community/feeds/KXComTopFeedTableViewHelper.h"
#include "community/foundation/KXComNavigationController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

constexpr const char* kVersionTopic = "5c7a10000000000000000001";
constexpr const char* kPinnedPost = "5c7a40000000000000000007";

// Builds a topic that carries only an ID, which is all the list compares.
std::shared_ptr<CommunityTopic> topic_with_id(const std::string& id) {
    auto topic = std::make_shared<CommunityTopic>();
    topic->topicID = id;
    return topic;
}

// The feed's text repeats its ID. Topics keep the given order, which matters because only a feed
// whose first topic is this list's topic is added.
std::shared_ptr<CommunityFeed> feed_in(const std::string& id, std::vector<std::string> topic_ids) {
    auto feed = std::make_shared<CommunityFeed>();
    feed->feedID = id;
    feed->text = id;
    for (const auto& topic : topic_ids)
        feed->topics.push_back(topic_with_id(topic));
    return feed;
}

// The seeded "版本讨论" topic's latest list as the topic page makes it: pinned posts first.
class KXComFeedWithTopicLatestFeedTableViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        use_seeded_community();
        login_guest("玩家甲");
        list = ViewController::make<KXComFeedWithTopicLatestFeedTableViewController>(
            topic_with_id(kVersionTopic),
            std::make_shared<TopicFeedsListRequest>(kVersionTopic, 20, 0, false));
        auto pinned = std::make_shared<KXComTopFeedTableViewHelper>(
            std::make_shared<TopicTopFeedsListRequest>(20, kVersionTopic));
        // Marks the helper as serving a topic page before it is attached to the list.
        pinned->isTopicFeed = true;
        list->topFeedTableViewHelper = pinned;
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(list));
        settle();
        // Waits for more than one row, so both the pinned post and at least one ordinary post are
        // present. A failed ASSERT here stops the test before its body runs.
        ASSERT_TRUE(wait_for([&] { return list->isLoadFinish && list->dataArray.size() > 1; }));
        ASSERT_EQ(list->dataArray.front()->objectID(), kPinnedPost);
    }

    // Sends the feed as the notification's object, as a completed post would.
    static void announce(const std::shared_ptr<CommunityFeed>& feed) {
        NotificationCenter::default_center().post(
            KXComFeedOperationFinishDelegate::postFeedResultNotification, feed);
    }

    std::shared_ptr<KXComFeedWithTopicLatestFeedTableViewController> list;
};

TEST_F(KXComFeedWithTopicLatestFeedTableViewControllerTest, OnlyAPostFirstInThisTopicIsAdded) {
    const auto rows = list->dataArray.size();
    announce(feed_in("second-topic", {"5c7a10000000000000000002", kVersionTopic}));
    announce(feed_in("no-topic", {}));
    announce(feed_in("mine", {kVersionTopic, "5c7a10000000000000000002"}));
    // The size is read before `settle()` because the insertion is queued, not immediate.
    EXPECT_EQ(list->dataArray.size(), rows) << "added on a later turn of the main queue";
    settle();
    ASSERT_EQ(list->dataArray.size(), rows + 1);
    EXPECT_EQ(list->dataArray[0]->objectID(), kPinnedPost);
    // The new post goes right below the pinned post, at index 1, not at the top.
    EXPECT_EQ(list->dataArray[1]->objectID(), "mine");
}

// This test has no expectations: it passes if neither settle crashes. "early" is queued while the
// list exists and runs after the list is released, and "late" is posted after the release.
TEST_F(KXComFeedWithTopicLatestFeedTableViewControllerTest, APostAfterTheListIsGoneReachesNothing) {
    announce(feed_in("early", {kVersionTopic}));
    // Clearing the window root and the fixture's pointer drops both references held here, so the
    // controller can be destroyed before the queued work runs.
    window().set_root_view_controller(nullptr);
    list.reset();
    settle();
    announce(feed_in("late", {kVersionTopic}));
    settle();
}

}  // namespace
}  // namespace lx::test
