#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "services/community/common/CommunityDatabase.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/WatchedCall.h"

namespace {

class CommunityDatabaseTest : public lx::test::AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        db_ = CommunityDatabase::open(home() / "store.sqlite");
        ASSERT_TRUE(db_ && db_->exec_script("CREATE TABLE t (v INTEGER)"));
    }

    bool add(int64_t v) { return db_->run("INSERT INTO t(v) VALUES(?)", {v}); }

    std::vector<int64_t> stored() {
        std::vector<int64_t> values;
        db_->each("SELECT v FROM t ORDER BY v", {},
                  [&](const CommunityDatabase::Columns& row) { values.push_back(row.integer(0)); });
        return values;
    }

    std::unique_ptr<CommunityDatabase> db_;
};

TEST_F(CommunityDatabaseTest, ANestedTransactionThatFailsUndoesOnlyItsOwnWrites) {
    EXPECT_TRUE(db_->transaction([&] {
        add(1);
        EXPECT_FALSE(db_->transaction([&] { return add(2) && false; }));
        EXPECT_TRUE(db_->transaction([&] { return add(3); }));
        return true;
    }));
    EXPECT_EQ(stored(), (std::vector<int64_t>{1, 3}));
    EXPECT_FALSE(db_->transaction([&] { return add(4) && false; }));
    EXPECT_EQ(stored(), (std::vector<int64_t>{1, 3}));
}

// A transaction an exception leaves is undone, so the writes after it are committed as usual
// instead of joining a transaction nobody ends.
TEST_F(CommunityDatabaseTest, AnExceptionUndoesTheTransactionItLeaves) {
    EXPECT_THROW(db_->transaction([&]() -> bool {
        add(1);
        throw std::runtime_error("handler failed");
    }),
                 std::runtime_error);
    EXPECT_TRUE(db_->transaction([&] { return add(2); }));
    // Another connection sees what was committed.
    auto other = CommunityDatabase::open(home() / "store.sqlite");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->query_one("SELECT count(*) AS n, max(v) AS m FROM t"),
              (nlohmann::json{{"n", 1}, {"m", 2}}));
}

TEST_F(CommunityDatabaseTest, ReleasingMemoryEmptiesThePageCacheAfterABulkLoad) {
    ASSERT_TRUE(db_->exec_script("CREATE TABLE pictures (bytes BLOB)"));
    EXPECT_TRUE(db_->transaction([&] {
        for (int i = 0; i < 64; ++i) {
            if (!db_->run("INSERT INTO pictures(bytes) VALUES(?)",
                          {SqlBlob{std::string(16 * 1024, char('a' + i % 26))}}))
                return false;
        }
        return true;
    }));
    const int64_t loaded = db_->cache_bytes();
    EXPECT_GT(loaded, 512 * 1024);
    db_->release_memory();
    EXPECT_LT(db_->cache_bytes(), loaded / 4);
    // The store reads on as before.
    EXPECT_EQ(db_->query_one("SELECT count(*) AS n FROM pictures"), (nlohmann::json{{"n", 64}}));
}

// Opening narrows the store and its journal files to the owner, also those an older build left
// readable. An entry that is a link stands for a file elsewhere: its mode stays as it was.
TEST_F(CommunityDatabaseTest, OpeningNarrowsTheStoreToTheOwnerButNoFileALinkLeadsTo) {
    namespace fs = std::filesystem;
    enum class Entry { File, SymbolicLink, HardLink };
    struct Case {
        const char* suffix;
        Entry entry;
    };
    const Case cases[] = {
        {"", Entry::File},
        {"-journal", Entry::SymbolicLink},
        {"-journal", Entry::HardLink},
        {"-wal", Entry::SymbolicLink},
    };
    const fs::path store = home() / "narrowed.sqlite";
    const fs::path outside = home() / "outside";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.suffix) + " " + std::to_string(int(c.entry)));
        const fs::path entry = store.string() + c.suffix;
        const fs::path& file = c.entry == Entry::File ? entry : outside;
        std::ofstream(file) << (c.entry == Entry::File ? "" : "nine byte");
        fs::permissions(file, fs::perms(0644));
        if (c.entry == Entry::SymbolicLink)
            fs::create_symlink(outside, entry);
        else if (c.entry == Entry::HardLink)
            fs::create_hard_link(outside, entry);
        EXPECT_TRUE(CommunityDatabase::open(store));
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.entry == Entry::File ? 0600u : 0644u);
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            fs::remove(store.string() + suffix);
        fs::remove(outside);
    }
}

// Every file of a store (the store, its -wal, -shm and -journal) is opened only as a regular
// file with one name. Through a link, symbolic or hard, the store would write a file elsewhere,
// and a FIFO would hold the opening for good: the store is not opened, nothing waits, and what a
// link leads to stays as it was, with no files made beside it.
TEST_F(CommunityDatabaseTest, AStoreWithAFileThatIsNoRegularFileOfItsOwnIsNotOpened) {
    namespace fs = std::filesystem;
    enum class Entry { Fifo, SymbolicLink, HardLink };
    const fs::path store = home() / "used.sqlite";
    const fs::path outside = home() / "outside";
    auto contents = [](const fs::path& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    };
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        for (Entry entry : {Entry::Fifo, Entry::SymbolicLink, Entry::HardLink}) {
            SCOPED_TRACE(std::string(suffix) + " " + std::to_string(int(entry)));
            {
                auto used = CommunityDatabase::open(store);
                ASSERT_TRUE(used && used->exec_script("CREATE TABLE t (v INTEGER);"
                                                      "INSERT INTO t(v) VALUES(1);"));
            }
            // The store's own name leads to a store elsewhere; each other name to some text.
            const fs::path name = store.string() + suffix;
            if (*suffix == 0)
                fs::rename(store, outside);
            else
                std::ofstream(outside) << "nine byte";
            fs::permissions(outside, fs::perms(0644));
            const std::string before = contents(outside);
            if (entry == Entry::Fifo)
                ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            else if (entry == Entry::SymbolicLink)
                fs::create_symlink(outside, name);
            else
                fs::create_hard_link(outside, name);

            const auto written = lx::test::answer_within_time(
                [store] {
                    auto db = CommunityDatabase::open(store);
                    return db && db->run("INSERT INTO t(v) VALUES(2)");
                },
                name);
            EXPECT_EQ(written, std::optional<bool>(false));
            const std::string after = contents(outside);
            EXPECT_TRUE(after == before)
                << after.size() << " bytes, " << before.size() << " before";
            struct stat info {};
            ASSERT_EQ(::stat(outside.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0644u);
            for (const char* beside : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(fs::exists(outside.string() + beside)) << beside;
            for (const fs::path& left : {store, outside})
                for (const char* end : {"", "-wal", "-shm", "-journal"})
                    fs::remove(left.string() + end);
        }
    }
}

}  // namespace
