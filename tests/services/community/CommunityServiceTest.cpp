#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "platform/foundation/Settings.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "tests/support/CommunityTest.h"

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
