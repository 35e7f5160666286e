#include <gtest/gtest.h>

#include <ctime>

#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityStore.h"
#include "tests/support/CommunityTest.h"

using nlohmann::json;

namespace {

class CommunityStoreTest : public lx::test::CommunityTest {};

TEST_F(CommunityStoreTest, OneLiveObjectPerIdAndTheCacheAnswersAfterARelaunch) {
    auto& store = CommunityStore::shared();
    const json record = {
        {"id", "0123456789abcdef01234567"}, {"name", "缓存玩家"}, {"fans_count", 3}};
    auto user = store.mergeUser(record);
    auto again = store.mergeUser(json{{"id", "0123456789abcdef01234567"}, {"name", "改名了"}});
    EXPECT_EQ(user, again);
    EXPECT_EQ(user->name, "改名了");
    EXPECT_EQ(store.userWithUID(user->uid), user);

    // The entity cache is written with the next stored page, and answers once nothing is live.
    store.store_page("key", "", json::array(), false, true);
    user.reset();
    again.reset();
    store.reset();
    auto cached = store.userWithUID("0123456789abcdef01234567");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->name, "改名了");

    for (const char* bad : {"", "0123", "0123456789ABCDEF01234567", "'; DROP TABLE entities; --"})
        EXPECT_FALSE(store.userWithUID(bad)) << bad;
    EXPECT_FALSE(store.topicWithID("fedcba9876543210fedcba98"));
}

TEST_F(CommunityStoreTest, KeepsTheMostRecentlyUsedPagesOnly) {
    auto& store = CommunityStore::shared();
    for (size_t i = 0; i <= CommunityStore::max_stored_pages; ++i)
        store.store_page("page" + std::to_string(i), "viewer", json::array({i}), false, true);
    EXPECT_FALSE(store.page("page0"));  // the oldest went
    EXPECT_TRUE(store.page("page1"));   // read: now the most recently used
    store.store_page("one more", "viewer", json::array(), false, true);
    EXPECT_TRUE(store.page("page1"));
    EXPECT_FALSE(store.page("page2"));
    store.remove_pages_of("viewer");
    EXPECT_FALSE(store.page("page1"));
}

TEST_F(CommunityStoreTest, TimesReadAsLocalText) {
    std::tm local{};
    local.tm_year = 2025 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 12;
    local.tm_hour = 8;
    local.tm_min = 5;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    const int64_t ms = static_cast<int64_t>(std::mktime(&local)) * 1000 + 999;
    EXPECT_EQ(CommunityStore::time_text(ms), "2025-12-12 08:05:09");
}

}  // namespace
