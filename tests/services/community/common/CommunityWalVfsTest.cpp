#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/community/common/CommunityDatabase.h"
#include "services/community/common/CommunityWalVfs.h"
#include "tests/support/AppHomeTest.h"

namespace {

// A connection straight on SQLite, on the layer or on SQLite's own file system.
class Connection {
public:
    Connection(const std::filesystem::path& path, const char* vfs) {
        open_ok_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   vfs) == SQLITE_OK;
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool is_open() const { return open_ok_; }
    void close() {
        sqlite3_close(db_);
        db_ = nullptr;
    }

    // Every value of every row, one text a row with its columns joined by "|", or the error.
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        char* error = nullptr;
        const int rc = sqlite3_exec(
            db_, sql.c_str(),
            [](void* list, int columns, char** values, char**) {
                std::string row;
                for (int i = 0; i < columns; ++i)
                    row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
                static_cast<std::vector<std::string>*>(list)->push_back(row);
                return 0;
            },
            &out, &error);
        if (rc != SQLITE_OK)
            out.assign(1, std::string("error: ") + (error ? error : sqlite3_errstr(rc)));
        sqlite3_free(error);
        return out;
    }

    // Runs statements whose answers do not matter; false with the error noted on failure.
    bool exec(const std::string& sql) {
        char* error = nullptr;
        const bool ok = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
        if (!ok)
            ADD_FAILURE() << sql << ": " << (error ? error : "failed");
        sqlite3_free(error);
        return ok;
    }

private:
    sqlite3* db_ = nullptr;
    bool open_ok_ = false;
};

// A row of t after the first: long enough that the rows fill several pages, so the log holds
// frames of different pages and a frame written over shows as a page out of place.
std::string row_text(int n) {
    return "row " + std::to_string(n) + std::string(800, '.');
}

// integrity_check's verdict and the rows of t, as a fresh connection on SQLite's own file
// system reads them: what a later launch finds.
std::vector<std::string> checked_rows(const std::filesystem::path& path) {
    Connection fresh(path, nullptr);
    std::vector<std::string> rows = fresh.rows("PRAGMA integrity_check");
    for (auto& row : fresh.rows("SELECT n, rtrim(v, '.') FROM t ORDER BY n"))
        rows.push_back(row);
    return rows;
}

// "ok", then "1|first" and "<n>|row <n>" for each later row up to `last`.
std::vector<std::string> committed_rows(int last) {
    std::vector<std::string> rows = {"ok", "1|first"};
    for (int n = 2; n <= last; ++n)
        rows.push_back(std::to_string(n) + "|row " + std::to_string(n));
    return rows;
}

// The store and its log as they are on disk now, copied beside it as if the process died here:
// a later open reads the log back by its checksums.
std::filesystem::path copy_as_crashed(const std::filesystem::path& path) {
    const std::filesystem::path copy = path.string() + ".crashed";
    std::filesystem::copy_file(path, copy);
    std::filesystem::copy_file(path.string() + "-wal", copy.string() + "-wal");
    return copy;
}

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

// A transaction larger than the page cache spills frames into the log before it ends. Undone,
// it gives up the log's write lock; another connection then commits frames at the same places,
// and nothing of the undone transaction may be written over them afterwards.
TEST_F(CommunityWalVfsTest, AnUndoneSpillNeverOverwritesAnotherConnectionsCommits) {
    for (int cache_pages : {5, 10, 20, 50}) {
        for (int undone_rows : {20, 60}) {
            SCOPED_TRACE("cache " + std::to_string(cache_pages) + ", undone rows " +
                         std::to_string(undone_rows));
            const auto path = home() / ("shape-" + std::to_string(cache_pages) + "-" +
                                        std::to_string(undone_rows) + ".sqlite");
            Connection a(path, CommunityWalVfs::name());
            ASSERT_TRUE(a.is_open());
            a.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=" +
                   std::to_string(cache_pages) +
                   "; CREATE TABLE big(x BLOB); CREATE TABLE t(n INTEGER PRIMARY KEY, v TEXT);"
                   " INSERT INTO t(v) VALUES('first'); PRAGMA wal_checkpoint(TRUNCATE);");
            Connection b(path, CommunityWalVfs::name());
            ASSERT_TRUE(b.is_open());
            a.exec(
                "BEGIN IMMEDIATE; WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                "FROM k WHERE i < " +
                std::to_string(undone_rows) +
                ") INSERT INTO big(x) SELECT randomblob(3000) FROM k; ROLLBACK;");
            for (int n = 2; n <= 21; ++n)
                b.exec("INSERT INTO t(v) VALUES('" + row_text(n) + "')");
            EXPECT_EQ(a.rows("SELECT count(*) FROM t"), std::vector<std::string>{"21"});
            const auto crashed = copy_as_crashed(path);
            a.close();
            b.close();
            EXPECT_EQ(checked_rows(crashed), committed_rows(21));
            EXPECT_EQ(checked_rows(path), committed_rows(21));
        }
    }
}

// The same through the store's own connections: a request's transaction undone whole, and a
// write's savepoint undone inside a request that commits.
TEST_F(CommunityWalVfsTest, AnUndoneSpillThroughTheStoreKeepsTheOtherConnectionsCommits) {
    for (const bool outer_commits : {false, true}) {
        for (int undone_rows : {20, 60}) {
            SCOPED_TRACE(std::string(outer_commits ? "undone savepoint" : "undone transaction") +
                         ", undone rows " + std::to_string(undone_rows));
            const auto path = home() / ("store-" + std::to_string(outer_commits) + "-" +
                                        std::to_string(undone_rows) + ".sqlite");
            auto a = CommunityDatabase::open(path);
            ASSERT_TRUE(a && a->exec_script("CREATE TABLE big(x BLOB); CREATE TABLE t(n INTEGER "
                                            "PRIMARY KEY, v TEXT); INSERT INTO t(v) VALUES"
                                            "('first'); PRAGMA wal_checkpoint(TRUNCATE); PRAGMA "
                                            "cache_size=10"));
            auto b = CommunityDatabase::open(path);
            ASSERT_TRUE(b);
            const auto spill_and_undo = [&] {
                return a->transaction([&] {
                    for (int i = 0; i < undone_rows; ++i)
                        a->run("INSERT INTO big(x) VALUES(randomblob(3000))");
                    return false;
                });
            };
            int last = 1;
            if (outer_commits) {
                EXPECT_TRUE(a->transaction([&] {
                    spill_and_undo();
                    return a->run("INSERT INTO t(v) VALUES(?)", {row_text(2)});
                }));
                last = 2;
            } else {
                EXPECT_FALSE(spill_and_undo());
            }
            for (int n = last + 1; n <= last + 20; ++n)
                EXPECT_TRUE(b->run("INSERT INTO t(v) VALUES(?)", {row_text(n)}));
            EXPECT_EQ(a->query_one("SELECT count(*) AS n FROM t"),
                      (nlohmann::json{{"n", last + 20}}));
            const auto crashed = copy_as_crashed(path);
            a.reset();
            b.reset();
            EXPECT_EQ(checked_rows(crashed), committed_rows(last + 20));
            EXPECT_EQ(checked_rows(path), committed_rows(last + 20));
        }
    }
}

// The layer makes every file of a store it creates the owner's alone, whoever opens it.
TEST_F(CommunityWalVfsTest, TheFilesTheLayerMakesAreTheOwnersAlone) {
    const auto made = home() / "made.sqlite";
    Connection connection(made, CommunityWalVfs::name());
    ASSERT_TRUE(connection.is_open());
    ASSERT_TRUE(connection.exec("PRAGMA journal_mode=WAL; CREATE TABLE t (n INTEGER)"));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat info {};
        ASSERT_EQ(::stat((made.string() + suffix).c_str(), &info), 0) << suffix;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
    }
}

}  // namespace
