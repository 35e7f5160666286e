#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "services/community/common/CommunityDatabase.h"
#include "services/community/common/CommunityWalVfs.h"
#include "tests/support/AppHomeTest.h"

namespace {

// Writes through a connection on the gathering layer, read by a connection on SQLite's own, so
// a frame still gathered at a commit shows as a missing or torn row on the other side.
class CommunityWalVfsTest : public lx::test::AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        ASSERT_NE(CommunityWalVfs::name(), nullptr);
        writer_ = CommunityDatabase::open(path());
        ASSERT_TRUE(writer_ && writer_->exec_script("CREATE TABLE t (n INTEGER, body BLOB)"));
        ASSERT_EQ(sqlite3_open_v2(path().c_str(), &reader_, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
    }

    void TearDown() override {
        sqlite3_close(reader_);
        AppHomeTest::TearDown();
    }

    std::filesystem::path path() const { return home() / "store.sqlite"; }

    // Rows of `bytes` each, in one transaction.
    bool add(int rows, int bytes) {
        return writer_->transaction([&] {
            for (int i = 0; i < rows; ++i) {
                if (!writer_->run("INSERT INTO t(n, body) VALUES(?, ?)",
                                  {int64_t{bytes}, SqlBlob{std::string(bytes, 'x')}}))
                    return false;
            }
            return true;
        });
    }

    // What the other connection sees: "rows bytes", the bytes counted from the stored rows.
    std::string seen() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(reader_,
                           "SELECT count(*), coalesce(sum(length(body) - n), 0), "
                           "coalesce(sum(n), 0) FROM t",
                           -1, &statement, nullptr);
        std::string text = "no answer";
        if (sqlite3_step(statement) == SQLITE_ROW)
            text = std::to_string(sqlite3_column_int64(statement, 0)) + " rows, " +
                   std::to_string(sqlite3_column_int64(statement, 1)) + " off, " +
                   std::to_string(sqlite3_column_int64(statement, 2)) + " bytes";
        sqlite3_finalize(statement);
        return text;
    }

    std::unique_ptr<CommunityDatabase> writer_;
    sqlite3* reader_ = nullptr;
};

TEST_F(CommunityWalVfsTest, AnotherConnectionSeesEveryCommitWhole) {
    // One small row; a transaction past one written piece; one of many pieces.
    ASSERT_TRUE(add(1, 10));
    EXPECT_EQ(seen(), "1 rows, 0 off, 10 bytes");
    ASSERT_TRUE(add(40, 3000));
    EXPECT_EQ(seen(), "41 rows, 0 off, 120010 bytes");
    ASSERT_TRUE(add(300, 3000));
    EXPECT_EQ(seen(), "341 rows, 0 off, 1020010 bytes");
}

// A transaction larger than the page cache writes frames before it ends; undone, those frames
// are written over by the next transaction, which must still read back whole.
TEST_F(CommunityWalVfsTest, AnUndoneTransactionThatSpilledLeavesNoTrace) {
    ASSERT_TRUE(writer_->exec_script("PRAGMA cache_size = 10"));
    ASSERT_TRUE(add(1, 10));
    EXPECT_FALSE(writer_->transaction([&] { return add(200, 3000) && false; }));
    EXPECT_EQ(seen(), "1 rows, 0 off, 10 bytes");
    ASSERT_TRUE(add(50, 2000));
    EXPECT_EQ(seen(), "51 rows, 0 off, 100010 bytes");
    writer_.reset();
    char* error = nullptr;
    std::string verdict;
    sqlite3_exec(
        reader_, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &verdict, &error);
    sqlite3_free(error);
    EXPECT_EQ(verdict, "ok");
    EXPECT_EQ(seen(), "51 rows, 0 off, 100010 bytes");
}

// A transaction larger than the page cache that changes its spilled pages again writes them
// over in the log and then makes the frames' checksums again, the commit frame's last. The
// files as they are on disk right after the commit, opened as after a crash (the log read
// back by its checksums), must hold the whole transaction.
TEST_F(CommunityWalVfsTest, ACommitIsWholeOnDiskWhenItReturns) {
    ASSERT_TRUE(writer_->exec_script("PRAGMA cache_size = 10"));
    ASSERT_TRUE(add(1, 10));
    ASSERT_TRUE(writer_->transaction([&] {
        return add(100, 3000) && writer_->run("UPDATE t SET body = body || 'yy', n = n + 2");
    }));
    const auto copy = home() / "crashed.sqlite";
    std::filesystem::copy_file(path(), copy);
    std::filesystem::copy_file(path().string() + "-wal", copy.string() + "-wal");
    sqlite3_close(reader_);
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &reader_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(seen(), "101 rows, 0 off, 300212 bytes");
}

}  // namespace
