/*
 * Checks UserDefaults, a process-wide key-value store kept as a JSON file under the app home. Each
 * test uses the shared standard() instance. Setting the home through AppPaths::set_home makes the
 * store read its file from that home again, which is how the tests stand in for a relaunch. A
 * setter's value is kept in memory even when the file write fails. synchronize retries the write
 * and reports whether it succeeded.
 */
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "tests/support/AppHomeTest.h"

namespace lx {
namespace {

std::string key_for(int thread, int index) {
    // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    std::string key = "t";
    key += std::to_string(thread);
    key += 'k';
    key += std::to_string(index);
    return key;
}

class UserDefaultsTest : public test::AppHomeTest {
protected:
    // Makes the defaults read their file again, as a new launch would.
    void relaunch() {
        auto same_home = home();
        // Setting the home already in use still makes the store reload from disk, which the tests
        // rely on.
        AppPaths::set_home(same_home);
    }
    // Every test shares this one instance; the fixture's home is what keeps their files apart.
    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(UserDefaultsTest, ValuesPersistAcrossALaunch) {
    defaults.set_string("kW_Local_Key_save_hero_version", "20160801");
    defaults.set_bool("flag", true);
    defaults.set_integer("count", -7);
    defaults.set_double("ratio", 0.5);
    defaults.set_object("list", nlohmann::json{"a", "b"});
    EXPECT_TRUE(defaults.synchronize());

    relaunch();
    EXPECT_EQ(defaults.string("kW_Local_Key_save_hero_version"), "20160801");
    EXPECT_EQ(defaults.boolean("flag"), true);
    EXPECT_EQ(defaults.integer("count"), -7);
    EXPECT_EQ(defaults.number("ratio"), 0.5);
    // An array stored through set_object comes back equal.
    EXPECT_EQ(defaults.object("list"), (nlohmann::json{"a", "b"}));

    // The removal is saved as well, while the other keys survive it.
    defaults.remove("flag");
    relaunch();
    EXPECT_FALSE(defaults.boolean("flag"));
    EXPECT_EQ(defaults.integer("count"), -7);
}

TEST_F(UserDefaultsTest, WrongTypeIsAbsent) {
    defaults.set_string("text", "12");
    defaults.set_integer("number", 12);
    // A getter gives nothing when the stored type differs, even for "12", which looks numeric.
    EXPECT_FALSE(defaults.integer("text"));
    EXPECT_FALSE(defaults.boolean("number"));
    EXPECT_FALSE(defaults.string("number"));
    // An integer can still be read as a double through number.
    EXPECT_EQ(defaults.number("number"), 12.0);
    defaults.set_object("number", nullptr);
    EXPECT_FALSE(defaults.object("number")) << "storing null removes";
}

TEST_F(UserDefaultsTest, ANewHomeStartsEmptyAndADamagedFileIsIgnored) {
    defaults.set_string("key", "value");
    // The file is replaced with invalid JSON, so the reload finds no values, and the next write
    // replaces the file.
    ASSERT_TRUE(FileSystem::write_file_atomic(UserDefaults::file_path(), "{not json"));
    relaunch();
    EXPECT_FALSE(defaults.string("key"));
    defaults.set_string("after", "damage");
    relaunch();
    EXPECT_EQ(defaults.string("after"), "damage");

    // Another home has its own file and starts empty; switching back reads the first file again.
    AppPaths::set_home(home() / "other");
    EXPECT_FALSE(defaults.string("after"));
    AppPaths::set_home(home());
    EXPECT_EQ(defaults.string("after"), "damage");
}

TEST_F(UserDefaultsTest, AFileOverItsCapReadsAsMissingUntilAChangeReplacesIt) {
    const std::string text = R"({"key":"value"})";
    // Spaces pad valid JSON to exactly one byte over kMaxFileBytes.
    const std::string over = std::string(UserDefaults::kMaxFileBytes + 1 - text.size(), ' ') + text;
    ASSERT_TRUE(FileSystem::create_directories(UserDefaults::file_path().parent_path()));
    ASSERT_TRUE(FileSystem::write_file_atomic(UserDefaults::file_path(), over));
    relaunch();
    EXPECT_FALSE(defaults.string("key"));
    // With nothing changed, synchronize succeeds without rewriting the oversized file.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(FileSystem::read_file(UserDefaults::file_path(), over.size()), over)
        << "reading and synchronizing leave it";

    // A change is written as it would be with no file.
    defaults.set_string("after", "too large");
    relaunch();
    EXPECT_EQ(defaults.string("after"), "too large");
    // The old key is gone, because the change replaced the file instead of merging with it.
    EXPECT_FALSE(defaults.string("key"));

    // Dropping one space puts the file exactly at the cap, where it is read.
    ASSERT_TRUE(FileSystem::write_file_atomic(UserDefaults::file_path(), over.substr(1)));
    relaunch();
    EXPECT_EQ(defaults.string("key"), "value") << "at the cap";
}

TEST_F(UserDefaultsTest, AWriteCutShortLeavesNoTemporaryFileForLong) {
    // A temporary-looking file beside the defaults file, dated an hour back, is expected to be
    // gone once the store loads.
    const auto stale = UserDefaults::file_path().parent_path() / ".defaults.json.tmp-a1B2c3";
    FileSystem::create_directories(stale.parent_path());
    ASSERT_TRUE(FileSystem::write_file_atomic(stale, "{"));
    std::filesystem::last_write_time(
        stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    relaunch();
    // Any read makes the store load after the relaunch.
    defaults.string("any");
    EXPECT_FALSE(FileSystem::exists(stale));
}

TEST_F(UserDefaultsTest, AFailedWriteIsRetriedBySynchronize) {
    // A file where the Library folder should be makes every write fail.
    ASSERT_TRUE(FileSystem::write_file_atomic(home() / "Library", "blocker"));
    defaults.set_string("key", "value");
    EXPECT_EQ(defaults.string("key"), "value") << "kept in memory";
    // synchronize fails while the blocker is in place.
    EXPECT_FALSE(defaults.synchronize());

    ASSERT_TRUE(FileSystem::remove(home() / "Library"));
    // With the blocker gone, synchronize writes the value that was kept in memory.
    EXPECT_TRUE(defaults.synchronize());
    relaunch();
    EXPECT_EQ(defaults.string("key"), "value");
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    // 4 threads × 25 keys make 100 distinct keys, each written once with t*1000+k, which names its
    // writer.
    constexpr int threads = 4;
    constexpr int keys = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t, this] {
            for (int k = 0; k < keys; ++k) {
                std::string key = key_for(t, k);
                defaults.set_integer(key, t * 1000 + k);
                EXPECT_EQ(defaults.integer(key), t * 1000 + k);
            }
        });
    }
    for (auto& writer : writers)
        writer.join();

    auto file = JsonReader::parse(
        FileSystem::read_file(UserDefaults::file_path(), UserDefaults::kMaxFileBytes).value_or(""));
    ASSERT_TRUE(file && file->is_object());
    // The file holds all 100 entries without any synchronize call, so no write dropped another
    // thread's key.
    EXPECT_EQ(file->size(), static_cast<size_t>(threads * keys));
    relaunch();
    for (int t = 0; t < threads; ++t) {
        for (int k = 0; k < keys; ++k)
            EXPECT_EQ(defaults.integer(key_for(t, k)), t * 1000 + k);
    }
}

}  // namespace
}  // namespace lx
