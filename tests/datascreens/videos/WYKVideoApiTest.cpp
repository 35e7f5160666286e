/*
 * Checks that WYKVideoApi builds request addresses from a path and JSON parameters, turns HTTP
 * replies into optional JSON objects, and skips a request when a needed setting is empty. SetUp
 * points the host setting at a local fixture server and sets a client id. TearDown resets the
 * shared settings. Each test walks a table of cases in a loop, and SCOPED_TRACE names the row that
 * failed.
 */
#include <string>

#include <gtest/gtest.h>

#include "datascreens/videos/WYKVideoApi.h"
#include "platform/foundation/Settings.h"
#include "tests/support/FixtureServer.h"

namespace {

class WYKVideoApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The API takes its host from the shared settings, so every request lands on the fixture
        // server, and the expected addresses below are built from server_.url("/v2/").
        lx::Settings::shared().set(WYKVideoApi::kHostSetting, server_.url());
        lx::Settings::shared().set(WYKVideoApi::kClientIdSetting, "0123456789abcdef");
    }
    // Settings are process-wide, so without this reset the fixture host and client id would carry
    // into later tests.
    void TearDown() override { lx::Settings::shared().reset(); }

    lx::test::FixtureServer server_;
};

TEST_F(WYKVideoApiTest, AddressesEncodeEachValueOnItsOwn) {
    struct Case {
        const char* path;
        nlohmann::json params;
        std::string query;
    };
    // Rules the expected queries pin down. Keyword lists drop empty values and join the rest with
    // an encoded space, so {"", "b c", ""} gives "b%20c". Keyword searches add unite=0. Tag lists
    // are joined with raw commas, while a comma inside a value becomes %2C. Missing parameters
    // give "tag=&page=0&count=0". Related shows send only show_id.
    const Case cases[] = {
        {"searches/video/by_keyword.json",
         {{"keyword", {"王者荣耀", "精彩集锦"}}, {"page", 1}, {"count", 20}},
         "keyword=%E7%8E%8B%E8%80%85%E8%8D%A3%E8%80%80%20%E7%B2%BE%E5%BD%A9%E9%9B%86%E9%94%A6"
         "&unite=0&page=1&count=20"},
        {"searches/video/by_keyword.json",
         {{"keyword", {"", "b c", ""}}, {"page", 2}, {"count", 20}},
         "keyword=b%20c&unite=0&page=2&count=20"},
        // A value can never add a parameter of its own.
        {"searches/video/by_keyword.json",
         {{"keyword", {"a&client_id=x", "#?"}}, {"page", 1}, {"count", 5}},
         "keyword=a%26client_id%3Dx%20%23%3F&unite=0&page=1&count=5"},
        {"searches/video/by_tag.json",
         {{"tag", {"a", "b", "c,d"}}, {"page", 3}, {"count", 20}},
         "tag=a,b,c%2Cd&page=3&count=20"},
        {"shows/videos.json",
         {{"show_id", "z1/../x"}, {"page", 1}, {"count", 20}},
         "show_id=z1%2F..%2Fx&page=1&count=20"},
        {"searches/video/by_tag.json", nlohmann::json::object(), "tag=&page=0&count=0"},
        {"searches/show/by_keyword.json",
         {{"keyword", {"王者", "", "集锦"}}, {"page", 2}, {"count", 10}},
         "keyword=%E7%8E%8B%E8%80%85%20%E9%9B%86%E9%94%A6&unite=0&page=2&count=10"},
        // Related shows come in one page: a page and a count given are not sent.
        {"shows/by_related.json",
         {{"show_id", "a&b"}, {"page", 1}, {"count", 20}},
         "show_id=a%26b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Expected address: host, "/v2/", path, then client_id first and the case's query after
        // it.
        EXPECT_EQ(WYKVideoApi::request_url(c.path, c.params),
                  server_.url("/v2/") + c.path + "?client_id=0123456789abcdef&" + c.query);
    }
}

TEST_F(WYKVideoApiTest, RepliesAndFailures) {
    const std::string path = "/v2/searches/video/by_keyword.json";
    const nlohmann::json params = {{"keyword", {"王者荣耀"}}, {"page", 1}, {"count", 20}};
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::optional<nlohmann::json> reply;
        bool too_large = false;
    };
    // Replies map as follows: a 200 JSON object comes back as is; a 200 with an empty, non-JSON,
    // array or string body gives an empty object; any other status gives nullopt; a body over
    // kMaxReplyBytes gives nullopt with too_large set.
    const Case cases[] = {
        {"object", 200, R"({"total":3,"videos":[{"id":"a"}]})",
         nlohmann::json{{"total", 3}, {"videos", {{{"id", "a"}}}}}},
        {"empty 200", 200, "", nlohmann::json::object()},
        {"not JSON", 200, "<html>", nlohmann::json::object()},
        {"array", 200, "[1,2]", nlohmann::json::object()},
        {"string", 200, "\"videos\"", nlohmann::json::object()},
        {"500", 500, R"({"total":3})", std::nullopt},
        {"404", 404, "", std::nullopt},
        {"over the limit", 200, std::string(WYKVideoApi::kMaxReplyBytes + 1, ' '), std::nullopt,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Serves the path with this case's body and status before both calls read it.
        server_.serve(path, c.body, c.status, "application/json");
        EXPECT_EQ(WYKVideoApi::get_video_by_keywords(params), c.reply);
        // get_reply with kVideosByKeyword must give the same object as get_video_by_keywords, and
        // it also reports whether the size limit was hit.
        const auto reply = WYKVideoApi::get_reply(WYKVideoApi::kVideosByKeyword, params);
        EXPECT_EQ(reply.object, c.reply);
        EXPECT_EQ(reply.too_large, c.too_large);
    }
    // Nothing listens on port 1 of loopback, so the request fails. This gives nullopt with
    // too_large false, which tells a failed connection apart from an oversized reply.
    lx::Settings::shared().set(WYKVideoApi::kHostSetting, "http://127.0.0.1:1");
    EXPECT_EQ(WYKVideoApi::get_video_by_keywords(params), std::nullopt);
    EXPECT_FALSE(WYKVideoApi::get_reply(WYKVideoApi::kVideosByKeyword, params).too_large);
}

TEST_F(WYKVideoApiTest, ShowSearchesAskTheirOwnPaths) {
    server_.serve("/v2/searches/show/by_keyword.json", R"({"total":1,"shows":[{"id":"s1"}]})", 200,
                  "application/json");
    server_.serve("/v2/shows/by_related.json", "[]", 200, "application/json");
    EXPECT_EQ(WYKVideoApi::get_show_by_keywords({{"keyword", {"王者荣耀"}}, {"page", 1}}),
              (nlohmann::json{{"total", 1}, {"shows", {{{"id", "s1"}}}}}));
    // A "[]" body counts as a non-object reply, so it gives an empty object, not nullopt.
    EXPECT_EQ(WYKVideoApi::get_show_by_related({{"show_id", "s1"}}), nlohmann::json::object());
    EXPECT_EQ(server_.request_count("/v2/searches/show/by_keyword.json"), 1);
    EXPECT_EQ(server_.request_count("/v2/shows/by_related.json"), 1);
    // Not set: nothing is asked.
    lx::Settings::shared().set(WYKVideoApi::kClientIdSetting, "");
    // With an empty client id the call returns nullopt before asking, which is why the request
    // count below stays at 1.
    EXPECT_EQ(WYKVideoApi::get_show_by_related({{"show_id", "s1"}}), std::nullopt);
    EXPECT_EQ(server_.request_count("/v2/shows/by_related.json"), 1);
}

}  // namespace
