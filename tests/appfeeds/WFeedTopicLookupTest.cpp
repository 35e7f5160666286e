/*
 * Tests that looking up a topic by id fetches the community's whole topic list once into an
 * app-wide cache, answers from that cache afterwards, and fetches again after a failure. The
 * fixture replaces the all-topics HTTP handler with one that only stores each completion. The test
 * therefore decides when each fetch is answered and with what, and reply() answers the oldest
 * stored completion. TearDown answers any fetch still pending with an error and waits for the
 * blocking thread pool to go idle before it removes the handler.
 */
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "appfeeds/WFeedTopicLookup.h"
#include "gamedata/WGlobalDataMng.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/ThreadPool.h"
#include "services/community/CommunityHttpApi.h"
#include "services/community/CommunityStore.h"
#include "services/community/CommunityTopic.h"
#include "tests/support/CommunityTest.h"

using nlohmann::json;

namespace {

// The community's topic list is answered by the test: each fetch is held until the test replies.
class WFeedTopicLookupTest : public lx::test::CommunityTest {
protected:
    // Filled in by the lookup's callback. The flag came separates "answered with no topic" from
    // "not answered yet". The callback holds a shared_ptr to it, so it stays valid on whichever
    // thread the answer arrives.
    struct Answer {
        bool came = false;
        std::shared_ptr<CommunityTopic> topic;
    };

    void SetUp() override {
        CommunityTest::SetUp();
        WGlobalDataMng::shareInstance().initPara();
        // The handler never answers. It keeps the completion under the mutex, so the fetch stays
        // pending until reply() runs it. Its int argument is ignored.
        CommunityHttpApi::set_all_topics_handler([this](int, CommunityHttpApi::Completion done) {
            std::lock_guard lock(mutex_);
            held_.push_back(std::move(done));
        });
    }

    void TearDown() override {
        // Every fetch gets its reply, so none is left holding up the next test's fetch.
        while (fetches() > replied_)
            reply(json::object(), lx::Error{"test", 1, "test over"});
        // The handler is cleared only after the pool is idle, so no pending lookup work can reach
        // a handler that captures this fixture once it is gone.
        EXPECT_TRUE(lx::ThreadPool::blocking().wait_until_idle(30));
        CommunityHttpApi::set_all_topics_handler({});
        CommunityTest::TearDown();
    }

    size_t fetches() {
        std::lock_guard lock(mutex_);
        return held_.size();
    }

    // Answers the oldest unanswered fetch.
    void reply(const json& body, std::optional<lx::Error> error = std::nullopt) {
        // The lookup may start its fetch on another thread after find() returns, so reply() first
        // waits for a fetch that is not yet answered. A failed assertion leaves only reply()
        // itself.
        ASSERT_TRUE(wait_for([&] { return fetches() > replied_; }));
        CommunityHttpApi::Completion done;
        {
            std::lock_guard lock(mutex_);
            // Completions are moved out rather than erased, so held_.size() keeps counting every
            // fetch ever made and replied_ stays a valid index.
            done = std::move(held_[replied_++]);
        }
        // The completion runs outside the lock. If it started another fetch, the handler would
        // lock the non-recursive mutex_ again. An error is delivered with an empty object and
        // status 0; a success is delivered with status 200.
        done(error ? json::object() : body, error ? 0 : 200, error);
    }

    std::shared_ptr<Answer> find(const std::string& id) {
        auto answer = std::make_shared<Answer>();
        WFeedTopicLookup::find(id, [answer](std::shared_ptr<CommunityTopic> topic) {
            answer->came = true;
            answer->topic = std::move(topic);
        });
        return answer;
    }

    // The third item has no id; the lookups below still find t1 and t2 in this list.
    static json topics() {
        return {{"items", json::array({{{"id", "t1"}, {"name", "出装分享"}},
                                       {{"id", "t2"}, {"name", "连招心得"}},
                                       {{"name", "无 id"}}})}};
    }

    std::mutex mutex_;
    std::vector<CommunityHttpApi::Completion> held_;
    size_t replied_ = 0;
};

TEST_F(WFeedTopicLookupTest, TheFirstLookupFillsTheAppWideCacheAndLaterOnesReadIt) {
    // The client already holds t2: its object is the one answered.
    auto held_topic = CommunityStore::shared().mergeTopic({{"id", "t2"}, {"name", "连招心得"}});

    auto first = find("t1");
    // This waits for the lookup to issue its single fetch before anything is answered.
    ASSERT_TRUE(wait_for([&] { return fetches() == 1; }));
    // Draining the main run loop shows that the answer cannot arrive before the list does.
    lx::RunLoop::main().drain();
    EXPECT_FALSE(first->came);  // the lookup waits for the list, the main thread does not
    reply(topics());
    ASSERT_TRUE(wait_for([&] { return first->came; }));
    ASSERT_TRUE(first->topic);
    EXPECT_EQ(first->topic->topicID, "t1");
    EXPECT_EQ(first->topic->name, "出装分享");

    // The blocking lookup reads the same cache: a hit, so it neither waits nor fetches.
    auto cached = WGlobalDataMng::shareInstance().get_topic_by_id(std::string("t1"));
    // The hit comes back as JSON, indexed by field name.
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)["name"], "出装分享");

    auto second = find("t2");
    auto unknown = find("t9");
    ASSERT_TRUE(wait_for([&] { return second->came && unknown->came; }));
    // t2 comes back as the very object already held by the store, compared by pointer rather than
    // by value. t9 is missing from the list and is answered with null. Neither lookup causes a
    // second fetch.
    EXPECT_EQ(second->topic, held_topic);
    EXPECT_FALSE(unknown->topic);
    EXPECT_EQ(fetches(), 1u);
}

TEST_F(WFeedTopicLookupTest, AFailedFetchAnswersNoTopicAndTheNextLookupFetchesAgain) {
    auto first = find("t1");
    // reply() waits for the fetch itself, so no explicit wait for fetches() is needed here.
    reply(json::object(), lx::Error{"test", 1, "offline"});
    ASSERT_TRUE(wait_for([&] { return first->came; }));
    // A failed fetch is not cached, which is why the lookup below makes a second fetch.
    EXPECT_FALSE(first->topic);

    auto again = find("t1");
    reply(topics());
    ASSERT_TRUE(wait_for([&] { return again->came; }));
    ASSERT_TRUE(again->topic);
    EXPECT_EQ(again->topic->name, "出装分享");
    EXPECT_EQ(fetches(), 2u);
}

}  // namespace
