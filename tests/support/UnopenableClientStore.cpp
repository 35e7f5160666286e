/*
 * Gives the community session a fresh start, then runs the caller's check against five things left
 * at the client store's path or its side files. For each case the store is closed, the thing is
 * placed, the session is relaunched and must report the store unopened, and the check runs. The
 * store is then closed again and the case's own undo step puts it back. A last relaunch opens the
 * restored store.
 */
#include "tests/support/UnopenableClientStore.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/AppPaths.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityStore.h"

namespace lx::test {

void relaunch_community_session() {
    auto& session = CommunitySession::shareInstance();
    // Key and secret are read before reset so the same pair can be set again after it.
    const auto key = session.appKey();
    const auto secret = session.appSecret();
    session.reset();
    session.setAppKey_withAppSecret(key, secret);
}

void for_each_unopenable_client_store(const std::function<void()>& check) {
    namespace fs = std::filesystem;
    const fs::path store = AppPaths::home() / "community" / "client.sqlite";
    const fs::path outside = AppPaths::home() / "outside.sqlite";
    auto beside = [&](const char* suffix) { return fs::path(store.string() + suffix); };
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const std::vector<Case> cases = {
        {"a symbolic link at the store",
         [&] {
             // The real file is moved aside and the link points at it, so undo can remove the link
             // and rename the file back.
             fs::rename(store, outside);
             fs::create_symlink(outside, store);
         },
         [&] {
             fs::remove(store);
             fs::rename(outside, store);
         }},
        {"a hard link at the store", [&] { fs::create_hard_link(store, outside); },
         [&] { fs::remove(outside); }},
        {"a FIFO at its journal", [&] { ASSERT_EQ(::mkfifo(beside("-journal").c_str(), 0600), 0); },
         [&] { fs::remove(beside("-journal")); }},
        {"a folder at its log", [&] { ASSERT_TRUE(fs::create_directory(beside("-wal"))); },
         [&] { fs::remove(beside("-wal")); }},
        // The index of the log may outlive the store's close; with no connection open it is
        // only a cache, made again on the next open.
        {"/dev/zero at its shared memory",
         [&] {
             // A cache left by an earlier open is removed first, since the link cannot be created
             // over an existing file.
             fs::remove(beside("-shm"));
             fs::create_symlink("/dev/zero", beside("-shm"));
         },
         [&] { fs::remove(beside("-shm")); }},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.what);
        // Closed first, so nothing of the open store is written back over what stands there.
        CommunityStore::shared().reset();
        broken.make();
        relaunch_community_session();
        EXPECT_FALSE(CommunitySession::shareInstance().storeOpen());
        check();
        CommunityStore::shared().reset();
        broken.undo();
    }
    relaunch_community_session();
}

}  // namespace lx::test
