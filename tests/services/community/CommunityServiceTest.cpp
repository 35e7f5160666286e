#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "platform/foundation/Settings.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunityStore.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "services/community/common/CommunityDatabase.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/SyncRecorder.h"

namespace {

class CommunityServiceTest : public lx::test::CommunityTest {
protected:
    // The next request to read the backend's clock holds the store until release_the_store().
    void hold_the_next_request() {
        std::dynamic_pointer_cast<EmbeddedCommunityBackend>(CommunityService::backend())
            ->set_clock([this] {
                if (first_.exchange(false)) {
                    entered_.set_value();
                    released_.wait();
                }
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                    .count();
            });
    }
    void wait_until_held() { entered_.get_future().wait(); }
    void release_the_store() { release_.set_value(); }

private:
    std::promise<void> entered_;
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::atomic<bool> first_ = true;
};

TEST_F(CommunityServiceTest, ResetLeavesARequestInFlightTheBackendItRuns) {
    login_guest("搜到一半");
    post("重置时还在读的帖子");
    // The first list request holds the store until the service is reset.
    hold_the_next_request();
    Page page;
    bool done = false;
    std::make_shared<NewFeedsListRequest>(20)->fetchFirstPage(
        [&](auto items, bool has_next, auto error) {
            page = {std::move(items), has_next, std::move(error)};
            done = true;
        });
    wait_until_held();

    CommunityService::reset();
    release_the_store();

    ASSERT_TRUE(wait_for([&] { return done; }));
    EXPECT_FALSE(page.error);
    ASSERT_TRUE(page.items);
    EXPECT_EQ(page.items->size(), 1u);
}

// A process that ends within a second of a post would leave it to the system's writeback: the
// timed sync never comes. Before it ends the log is synced at once, whatever request still holds
// the store (a slow search).
TEST_F(CommunityServiceTest, SyncBeforeExitMakesAnsweredWritesDurableWhileTheStoreIsHeld) {
    lx::test::ManualClockScope time;  // never moved: the timed sync does not come
    SyncRecorder::keep_synced_files_under(home() / "community");
    login_guest("退出前发帖");
    post("退出前0.2秒");

    hold_the_next_request();
    bool listed = false;
    std::make_shared<NewFeedsListRequest>(20)->fetchFirstPage(
        [&](auto, bool, auto) { listed = true; });
    wait_until_held();

    auto synced = std::async(std::launch::async, [] { CommunityService::syncBeforeExit(); });
    const bool returned = synced.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    SyncRecorder::lay_out_power_cut(home() / "cut");
    release_the_store();
    ASSERT_TRUE(wait_for([&] { return listed; }));

    EXPECT_TRUE(returned);
    auto after_cut = CommunityDatabase::open(home() / "cut" / "backend.sqlite");
    ASSERT_TRUE(after_cut);
    EXPECT_EQ(after_cut->query_one("SELECT count(*) AS n FROM feeds"), (nlohmann::json{{"n", 1}}));
    SyncRecorder::reset();
}

// The client's own store keeps the session and the unsent post; its commits wait in the log
// until a checkpoint, which a short run never reaches. Before the process ends they are synced.
TEST_F(CommunityServiceTest, SyncBeforeExitMakesTheClientsOwnStoreDurable) {
    SyncRecorder::keep_synced_files_under(home() / "community");
    CommunityStore::shared().set_value("draft", "退出前的草稿");
    CommunityService::syncBeforeExit();
    SyncRecorder::lay_out_power_cut(home() / "cut");

    auto after_cut = CommunityDatabase::open(home() / "cut" / "client.sqlite");
    ASSERT_TRUE(after_cut);
    EXPECT_EQ(after_cut->query_one("SELECT value FROM session WHERE key = 'draft'"),
              (nlohmann::json{{"value", "退出前的草稿"}}));
    SyncRecorder::reset();
}

TEST_F(CommunityServiceTest, AServerUnderAReservedNameLeavesTheEmbeddedBackendServing) {
    for (const char* unset : {"", "https://community.lingxi.example", "http://kx.test:8080"}) {
        SCOPED_TRACE(unset);
        lx::Settings::shared().set("community_server_url", unset);
        CommunityService::setBackend(nullptr);
        EXPECT_TRUE(
            std::dynamic_pointer_cast<EmbeddedCommunityBackend>(CommunityService::backend()));
    }
}

}  // namespace
