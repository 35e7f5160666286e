#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "platform/foundation/AppPaths.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityStore.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/WatchedCall.h"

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

// The community folder is narrowed to its owner, but a link there leads to a folder elsewhere,
// whose mode is not the store's to change.
TEST_F(CommunityStoreTest, TheCommunityFolderIsNarrowedButNoFolderALinkLeadsTo) {
    namespace fs = std::filesystem;
    const fs::path folder = home() / "community";
    const fs::path outside = home() / "outside";
    auto& store = CommunityStore::shared();
    auto mode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_mode & 0777;
    };
    store.reset();
    fs::permissions(folder, fs::perms(0755));
    EXPECT_TRUE(store.available());
    EXPECT_EQ(mode(folder), 0700u);

    store.reset();
    fs::remove_all(folder);
    fs::create_directory(outside);
    fs::permissions(outside, fs::perms(0755));
    fs::create_directory_symlink(outside, folder);
    store.available();
    EXPECT_EQ(mode(outside), 0755u);
}

// A FIFO that another program left at the journal's name of a client store in use would hold
// its opening for good: the store is not opened, at once.
TEST_F(CommunityStoreTest, AStoreThatCannotBeOpenedIsNotWaitedFor) {
    auto& store = CommunityStore::shared();
    ASSERT_TRUE(store.available());
    store.set_value("kept", "a value");
    store.reset();
    const auto journal = lx::AppPaths::home() / "community" / "client.sqlite-journal";
    ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
    EXPECT_EQ(
        lx::test::answer_within_time([] { return CommunityStore::shared().available(); }, journal),
        std::optional<bool>(false));
    std::filesystem::remove(journal);
    EXPECT_EQ(store.value("kept"), "a value");
}

}  // namespace
