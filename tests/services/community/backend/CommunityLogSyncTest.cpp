#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <future>

#include "platform/foundation/FileSystem.h"
#include "services/community/backend/CommunityLogSync.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/SyncRecorder.h"

namespace {

namespace fs = std::filesystem;

using CommunityLogSyncTest = lx::test::AppHomeTest;

// The log is synced through a descriptor of the sync's own, opened as the store opens its
// files: only a regular file with one name. A link at the log's name (symbolic or hard) leads
// to a file elsewhere, which is never synced, and a FIFO there is never waited on.
TEST_F(CommunityLogSyncTest, SyncsTheLogOnlyAsAFileOfTheStoresOwn) {
    const auto target = home() / "target";
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(target, "frames"));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(home() / "log", "frames"));
    fs::create_symlink(target, home() / "link");
    fs::create_hard_link(target, home() / "hard");
    ASSERT_EQ(::mkfifo((home() / "fifo").c_str(), 0600), 0);
    SyncRecorder::reset();
    const struct {
        const char* name;
        bool synced;
    } cases[] = {{"log", true}, {"link", false}, {"hard", false}, {"fifo", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A delay no test reaches: only sync_now syncs.
        CommunityLogSync sync(home() / c.name, 3600, nullptr);
        sync.committed();
        auto synced = std::async(std::launch::async, [&sync] { return sync.sync_now(); });
        ASSERT_EQ(synced.wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "the sync waits on what stands at the log's name";
        EXPECT_EQ(synced.get(), c.synced);
    }
    EXPECT_EQ(SyncRecorder::sync_count(fs::canonical(target)), 0);
    EXPECT_EQ(SyncRecorder::sync_count(fs::canonical(home() / "log")), 1);
    SyncRecorder::reset();
}

}  // namespace
