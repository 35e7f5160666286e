/*
 * Tests the rank manager against a fixture server and configuration values. The history list is
 * read from numbered configuration values, and each named entry's rank file is downloaded once and
 * kept under the documents folder, with its address recorded in user defaults. A changed address
 * is downloaded again, and bytes that are not a JSON list are never stored. The tests also cover
 * the size cap, names that cannot escape the rank folder, name lookup that ignores case, paths
 * resolved through the content server, bundled copies, and concurrent callers sharing one
 * download. The list() helper configures a single value and primes the history.
 */
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gamedata/WHeroRankDataMng.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/gamedata/DataTestSupport.h"

namespace {

// win is a number in one file and text in the other; the tests only read name.
const std::string week_one = R"([{"name": "李白", "rank": "最强王者", "win": 52.3}])";
const std::string week_two = R"([{"name": "妲己", "rank": "倔强青铜", "win": "49.1"}])";

nlohmann::json entry(const std::string& name, const std::string& file) {
    return {{"name", name}, {"file", file}};
}

// One configuration value listing the entries.
std::string history_value(const std::vector<nlohmann::json>& entries) {
    return nlohmann::json{{"history", entries}}.dump();
}

// The names of the entries, in order.
std::vector<std::string> names_of(const WHeroRankDataMng::EntryList& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.value("name", "?"));
    return names;
}

}  // namespace

class WHeroRankDataMngTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        mng().initPara();
    }

    static WHeroRankDataMng& mng() { return WHeroRankDataMng::shareInstance(); }

    // Lists the entries as the one configuration value and reads the history.
    void list(const std::vector<nlohmann::json>& entries) {
        // initPara comes before reading because a history, once found, is kept for the process.
        configure({{"ios_hero_rank_cnt", "1"}, {"ios_hero_rank_1", history_value(entries)}});
        mng().initPara();
        mng().get_history_list();
    }

    static std::optional<std::string> recorded_address(const std::string& name) {
        // The defaults value for a name is the address its kept file was downloaded from.
        return lx::UserDefaults::standard().string(std::string("rank_name_") + name);
    }

    // Every file under the app home, as paths relative to it.
    std::vector<std::string> files_in_home() const {
        std::vector<std::string> found;
        // Walks the whole home so that a file written outside the rank folder would be seen.
        for (const auto& item : std::filesystem::recursive_directory_iterator(home())) {
            if (item.is_regular_file())
                found.push_back(std::filesystem::relative(item.path(), home()).string());
        }
        return found;
    }
};

TEST_F(WHeroRankDataMngTest, HistoryListsTheHighestNumberedValueFirstAndIsKeptOnceFound) {
    // "2 values" is read as the count 2. Value 2 is listed before value 1, and within a value the
    // entries keep their order.
    configure({{"ios_hero_rank_cnt", "2 values"},
               {"ios_hero_rank_1", history_value({entry("a", "/a"), entry("b", "/b")})},
               {"ios_hero_rank_2", history_value({entry("c", "/c")})}});
    EXPECT_EQ(names_of(mng().get_history_list()), (std::vector<std::string>{"c", "a", "b"}));

    // Kept for the process, whatever the configuration says later.
    configure({{"ios_hero_rank_cnt", "0"}});
    EXPECT_EQ(names_of(mng().get_history_list()), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(WHeroRankDataMngTest, AnEmptyHistoryIsReadAgainAndOddValuesAreSkipped) {
    struct Case {
        const char* what;
        nlohmann::json values;
        std::vector<std::string> expected;
    };
    // The broken cases yield an empty history. The huge count still reaches value 1 and yields
    // "a", so reading stops at a cap rather than looping through the whole count.
    const Case cases[] = {
        {"no count", {{"ios_hero_rank_1", history_value({entry("a", "/a")})}}, {}},
        {"count not a number", {{"ios_hero_rank_cnt", "x1"}}, {}},
        {"value not JSON", {{"ios_hero_rank_cnt", "1"}, {"ios_hero_rank_1", "{"}}, {}},
        {"history not a list",
         {{"ios_hero_rank_cnt", "1"}, {"ios_hero_rank_1", R"({"history": {}})"}},
         {}},
        // A count far past any real one stops at the cap instead of pinning the caller.
        {"huge count",
         {{"ios_hero_rank_cnt", "9223372036854775807"},
          {"ios_hero_rank_1", history_value({entry("a", "/a")})}},
         {"a"}},
    };
    for (const auto& c : cases) {
        configure(c.values);
        // initPara between cases drops any history kept by the previous case.
        mng().initPara();
        EXPECT_EQ(names_of(mng().get_history_list()), c.expected) << c.what;
    }
    // The empty answer is not kept: the next call reads the configuration again.
    configure({{"ios_hero_rank_cnt", "1"}, {"ios_hero_rank_1", history_value({entry("b", "/b")})}});
    mng().initPara();
    // Priming once, then reading again, shows that the non-empty answer is the one kept.
    mng().get_history_list();
    EXPECT_EQ(names_of(mng().get_history_list()), (std::vector<std::string>{"b"}));
}

TEST_F(WHeroRankDataMngTest, AFileIsDownloadedOnceThenReadFromTheDevice) {
    server_.serve("/w1.json", week_one);
    // The first lookup downloads the file, stores the bytes unchanged and records the address.
    list({entry("第1周", server_.url("/w1.json"))});

    auto first = mng().get_rank_by_key("第1周");
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)[0]["name"], "李白");
    EXPECT_EQ(recorded_address("第1周"), server_.url("/w1.json"));
    EXPECT_EQ(lx::FileSystem::read_file(WHeroRankDataMng::get_local_rank_file_path("第1周"),
                                        WHeroRankDataMng::kMaxRankFileBytes),
              week_one);

    // With the server failing, the lookup is answered from the kept file, and the parsed result
    // equals the first. get_rank_data returns the raw text, and only one request was ever made.
    server_.serve("/w1.json", "", 500);
    EXPECT_EQ(mng().get_rank_by_key("第1周"), first);
    EXPECT_EQ(mng().get_rank_data(entry("第1周", server_.url("/w1.json"))), week_one);
    EXPECT_EQ(server_.request_count("/w1.json"), 1);
}

TEST_F(WHeroRankDataMngTest, AChangedAddressIsDownloadedAgainComparedExactly) {
    server_.serve("/w1.json", week_one);
    server_.serve("/W1.json", week_two);
    list({entry("周", server_.url("/w1.json"))});
    ASSERT_TRUE(mng().get_rank_by_key("周"));

    // The same name at an address that differs only in letter case is another file.
    list({entry("周", server_.url("/W1.json"))});
    auto changed = mng().get_rank_by_key("周");
    ASSERT_TRUE(changed);
    EXPECT_EQ((*changed)[0]["name"], "妲己");
    EXPECT_EQ(recorded_address("周"), server_.url("/W1.json"));
    EXPECT_EQ(lx::FileSystem::read_file(WHeroRankDataMng::get_local_rank_file_path("周"),
                                        WHeroRankDataMng::kMaxRankFileBytes),
              week_two);
    EXPECT_EQ(server_.request_count("/W1.json"), 1);
}

TEST_F(WHeroRankDataMngTest, AnUnreachableHostGivesNothingUnlessTheFileIsKept) {
    std::string closed;
    {
        // The server is destroyed at the closing brace, so both of its addresses stop answering
        // after that.
        lx::test::FixtureServer gone;
        gone.serve("/w1.json", week_one);
        closed = gone.url("/w1.json");
        list({entry("kept", closed), entry("never", gone.url("/w2.json"))});
        ASSERT_TRUE(mng().get_rank_by_key("kept"));
    }
    // The entry fetched earlier still answers from the device. The one never fetched answers
    // nothing and leaves neither a record nor a file.
    EXPECT_TRUE(mng().get_rank_by_key("kept"));
    EXPECT_FALSE(mng().get_rank_by_key("never"));
    EXPECT_FALSE(recorded_address("never"));
    EXPECT_FALSE(lx::FileSystem::exists(WHeroRankDataMng::get_local_rank_file_path("never")));
}

TEST_F(WHeroRankDataMngTest, OnlyBytesThatDecodeToAListAreStoredAndRecorded) {
    // An object, text that is not JSON, and a cut-off array are each refused. Nothing is stored or
    // recorded, and get_rank_file_from_net also returns nothing.
    for (const char* body : {"{\"a\": 1}", "not json", "[1, 2"}) {
        server_.serve("/bad.json", body);
        list({entry("bad", server_.url("/bad.json"))});
        EXPECT_FALSE(mng().get_rank_by_key("bad")) << body;
        EXPECT_FALSE(mng().get_rank_file_from_net(entry("bad", server_.url("/bad.json")))) << body;
        EXPECT_FALSE(recorded_address("bad")) << body;
        EXPECT_FALSE(lx::FileSystem::exists(WHeroRankDataMng::get_local_rank_file_path("bad")));
    }
}

TEST_F(WHeroRankDataMngTest, AKeptCopyThatNoLongerDecodesIsDeletedAndFetchedAgain) {
    server_.serve("/w1.json", week_one);
    list({entry("周", server_.url("/w1.json"))});
    ASSERT_TRUE(mng().get_rank_by_key("周"));
    const auto path = WHeroRankDataMng::get_local_rank_file_path("周");
    // A cut-off copy stands in the kept file's place, under the still-recorded address.
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(path, "[{\"name\": \"cut sh"));

    // Unreachable for now: the damaged copy is gone, nothing is answered.
    server_.serve("/w1.json", "", 503);
    // The damaged copy and its record are both removed even though the download fails.
    EXPECT_FALSE(mng().get_rank_by_key("周"));
    EXPECT_FALSE(lx::FileSystem::exists(path));
    EXPECT_FALSE(recorded_address("周"));

    server_.serve("/w1.json", week_one);
    EXPECT_TRUE(mng().get_rank_by_key("周"));
    EXPECT_EQ(lx::FileSystem::read_file(path, WHeroRankDataMng::kMaxRankFileBytes), week_one);
    // Three requests: the first download, the failed 503 attempt, and the one that succeeds.
    EXPECT_EQ(server_.request_count("/w1.json"), 3);
}

TEST_F(WHeroRankDataMngTest, AKeptCopyOverTheCapIsNotReadAndStaysUntilADownloadReplacesIt) {
    server_.serve("/w1.json", week_one);
    list({entry("周", server_.url("/w1.json"))});
    ASSERT_TRUE(mng().get_rank_by_key("周"));
    const auto path = WHeroRankDataMng::get_local_rank_file_path("周");
    // The size works out to (cap + 1 − length) + length = cap + 1 bytes, one byte over the cap,
    // while still ending in valid JSON.
    const std::string over =
        std::string(WHeroRankDataMng::kMaxRankFileBytes + 1 - week_two.size(), ' ') + week_two;
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(path, over));

    server_.serve("/w1.json", "", 503);
    // The oversized copy is not read, yet it is neither deleted nor unrecorded while the server
    // fails.
    EXPECT_FALSE(mng().get_rank_by_key("周"));
    EXPECT_EQ(lx::FileSystem::read_file(path, over.size()), over);
    EXPECT_EQ(recorded_address("周"), server_.url("/w1.json"));

    // A successful download overwrites the oversized copy.
    server_.serve("/w1.json", week_one);
    auto again = mng().get_rank_by_key("周");
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)[0]["name"], "李白");
    EXPECT_EQ(lx::FileSystem::read_file(path, WHeroRankDataMng::kMaxRankFileBytes), week_one);
}

TEST_F(WHeroRankDataMngTest, HostileNamesNeverReachAPath) {
    server_.serve("/w1.json", week_one);
    // Names with separators, absolute paths, dot names and a newline.
    const std::string names[] = {"../../escape", "/abs/path", "a\\b", ".", "..", "x\nname"};
    for (const auto& name : names) {
        list({entry(name, server_.url("/w1.json"))});
        EXPECT_TRUE(mng().get_rank_by_key(name)) << name;
        const auto path = WHeroRankDataMng::get_local_rank_file_path(name);
        // However the name reads, the file lands directly inside the rank folder.
        EXPECT_EQ(path.parent_path(), lx::AppPaths::documents() / "rank_data") << name;
        EXPECT_TRUE(lx::FileSystem::exists(path)) << name;
    }
    for (const auto& file : files_in_home()) {
        // Apart from rank files, only the Library and bundle folders may hold files.
        const bool allowed = file.starts_with("Documents/rank_data/rank_") ||
                             file.starts_with("Library/") || file.starts_with("bundle/");
        EXPECT_TRUE(allowed) << file;
    }
}

TEST_F(WHeroRankDataMngTest, NamesMatchIgnoringCaseAndOnlyTheFirstMatchIsTried) {
    server_.serve("/w1.json", week_one);
    server_.serve("/w2.json", week_two);
    // Three entries whose names differ only in case. The first has an empty file and is passed
    // over, WEEK's file answers, and week's address is never requested.
    list({entry("Week", ""), entry("WEEK", server_.url("/w1.json")),
          entry("week", server_.url("/w2.json"))});
    auto found = mng().get_rank_by_key("week");
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)[0]["name"], "李白");
    // An empty name and a name with no entry both answer nothing.
    EXPECT_FALSE(mng().get_rank_by_key(""));
    EXPECT_FALSE(mng().get_rank_by_key("month"));
    EXPECT_EQ(server_.request_count("/w2.json"), 0);
}

TEST_F(WHeroRankDataMngTest, APathIsFetchedFromTheContentServer) {
    server_.serve("/rank/w1.json", week_one);
    lx::Settings::shared().set("content_server_url", server_.url("/"));
    // A path starting with one slash is joined to the content server. Full addresses and addresses
    // starting with two slashes pass through unchanged.
    EXPECT_EQ(WHeroRankDataMng::resolved_address("/rank/w1.json"), server_.url("/rank/w1.json"));
    EXPECT_EQ(WHeroRankDataMng::resolved_address("http://h/x"), "http://h/x");
    EXPECT_EQ(WHeroRankDataMng::resolved_address("//h/x"), "//h/x");

    list({entry("周", "/rank/w1.json")});
    EXPECT_TRUE(mng().get_rank_by_key("周"));
    // The resolved address is what gets recorded, not the path.
    EXPECT_EQ(recorded_address("周"), server_.url("/rank/w1.json"));

    // Without a content server a path has no address.
    for (const char* unset : {"", "http://content.lingxi.example"}) {
        lx::Settings::shared().set("content_server_url", unset);
        EXPECT_FALSE(WHeroRankDataMng::resolved_address("/rank/w1.json")) << unset;
    }
}

TEST_F(WHeroRankDataMngTest, TheBundledCopyIsTheReadingUntilTheServerAnswers) {
    ASSERT_TRUE(lx::FileSystem::create_directories(bundle_ / "rank"));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(bundle_ / "rank" / "w1.json", week_two));
    // 周 has a bundled copy. 外 is a full address, and 坏's path holds "..", so neither maps to the
    // bundle.
    list({entry("周", "/rank/w1.json"), entry("外", server_.url("/rank/w1.json")),
          entry("坏", "/rank/../w1.json")});

    // No content server: no request, the bundled copy, nothing kept.
    lx::Settings::shared().set("content_server_url", "");
    // The bundled copy answers, but nothing is recorded and no download result is given.
    auto bundled = mng().get_rank_by_key("周");
    ASSERT_TRUE(bundled);
    EXPECT_EQ((*bundled)[0]["name"], "妲己");
    EXPECT_FALSE(recorded_address("周"));
    EXPECT_FALSE(mng().get_rank_file_from_net(entry("周", "/rank/w1.json")));

    // A content server that does not answer: the bundled copy still.
    lx::Settings::shared().set("content_server_url", server_.url());
    // The server's 404 leaves the bundled copy as the answer.
    server_.serve("/rank/w1.json", "", 404);
    ASSERT_TRUE(mng().get_rank_by_key("周"));
    EXPECT_EQ((*mng().get_rank_by_key("周"))[0]["name"], "妲己");

    // Once it answers, its file replaces the bundled one and is kept.
    server_.serve("/rank/w1.json", week_one);
    // A served file takes precedence over the bundled one and is kept and recorded.
    auto served = mng().get_rank_by_key("周");
    ASSERT_TRUE(served);
    EXPECT_EQ((*served)[0]["name"], "李白");
    EXPECT_EQ(recorded_address("周"), server_.url("/rank/w1.json"));

    // Only "/rank/<plain name>" has a bundled copy.
    EXPECT_FALSE(WHeroRankDataMng::bundled_rank_file_path(server_.url("/rank/w1.json")));
    EXPECT_FALSE(WHeroRankDataMng::bundled_rank_file_path("/rank/../w1.json"));
    EXPECT_FALSE(WHeroRankDataMng::bundled_rank_file_path("/other/w1.json"));
    EXPECT_EQ(WHeroRankDataMng::bundled_rank_file_path("/rank/w1.json"),
              bundle_ / "rank" / "w1.json");
    server_.serve("/rank/w1.json", "", 404);
    lx::Settings::shared().set("content_server_url", "");
    // With neither a server nor a bundled copy, both entries answer nothing.
    EXPECT_FALSE(mng().get_rank_by_key("外"));
    EXPECT_FALSE(mng().get_rank_by_key("坏"));
}

TEST_F(WHeroRankDataMngTest, TwoCallersAtOnceShareOneDownload) {
    // The reply is delayed by 100 ms, so the two calls overlap in time.
    server_.serve_slow("/w1.json", week_one, std::chrono::milliseconds(100));
    list({entry("周", server_.url("/w1.json"))});
    std::optional<nlohmann::json> first, second;
    // Both results are compared only after join, so the other thread's write is complete.
    std::thread other([&] { first = mng().get_rank_by_key("周"); });
    second = mng().get_rank_by_key("周");
    other.join();
    EXPECT_TRUE(first);
    EXPECT_EQ(first, second);
    // One request shows that the second caller shared the first caller's download.
    EXPECT_EQ(server_.request_count("/w1.json"), 1);
}
