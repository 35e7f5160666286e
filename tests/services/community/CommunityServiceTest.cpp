#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "platform/foundation/Settings.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "services/community/common/CommunityDatabase.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/SyncRecorder.h"

namespace {

class CommunityServiceTest : public lx::test::CommunityTest {};

TEST_F(CommunityServiceTest, ResetLeavesARequestInFlightTheBackendItRuns) {
    login_guest("搜到一半");
    post("重置时还在读的帖子");
    // The first list request to reach the backend's clock holds it until the service is reset.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first = true;
    std::dynamic_pointer_cast<EmbeddedCommunityBackend>(CommunityService::backend())
        ->set_clock([&entered, released, &first] {
            if (first.exchange(false)) {
                entered.set_value();
                released.wait();
            }
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        });
    Page page;
    bool done = false;
    std::make_shared<NewFeedsListRequest>(20)->fetchFirstPage(
        [&](auto items, bool has_next, auto error) {
            page = {std::move(items), has_next, std::move(error)};
            done = true;
        });
    entered.get_future().wait();

    CommunityService::reset();
    release.set_value();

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

    // The first request to reach the backend's clock holds the store until released.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first = true;
    std::dynamic_pointer_cast<EmbeddedCommunityBackend>(CommunityService::backend())
        ->set_clock([&entered, released, &first] {
            if (first.exchange(false)) {
                entered.set_value();
                released.wait();
            }
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        });
    bool listed = false;
    std::make_shared<NewFeedsListRequest>(20)->fetchFirstPage(
        [&](auto, bool, auto) { listed = true; });
    entered.get_future().wait();

    auto synced = std::async(std::launch::async, [] { CommunityService::syncBeforeExit(); });
    const bool returned = synced.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    SyncRecorder::lay_out_power_cut(home() / "cut");
    release.set_value();
    ASSERT_TRUE(wait_for([&] { return listed; }));

    EXPECT_TRUE(returned);
    auto after_cut = CommunityDatabase::open(home() / "cut" / "backend.sqlite");
    ASSERT_TRUE(after_cut);
    EXPECT_EQ(after_cut->query_one("SELECT count(*) AS n FROM feeds"), (nlohmann::json{{"n", 1}}));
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
