#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "services/community/backend/CommunityBackendAuth.h"
#include "services/community/backend/CommunityBackendCall.h"
#include "services/community/backend/CommunityBackendConfig.h"
#include "services/community/backend/CommunityBackendLists.h"
#include "services/community/backend/CommunityBackendSchema.h"
#include "services/community/common/CommunityDatabase.h"
#include "tests/support/AppHomeTest.h"

using nlohmann::json;

namespace {

constexpr int64_t now_ms = 1765500000000;
constexpr int64_t hour_ms = 3600 * 1000;
constexpr double here_lat = 39.9087;
constexpr double here_lon = 116.3975;

// A 24-hex id that sorts by n.
std::string hex_id(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%020x", prefix, n);
    return text;
}

const std::string viewer = hex_id("a0a0", 1);
const std::string friend_uid = hex_id("b0b0", 2);
const std::string stranger = hex_id("c0c0", 3);
const std::string topic = hex_id("d0d0", 4);

// Drives the backend's lists on a store of its own, written with plain SQL as the backend's
// writes and its seed are, so the store's triggers keep what the lists read.
class CommunityBackendListsTest : public lx::test::AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        db_ = CommunityDatabase::open(home() / "backend.sqlite");
        ASSERT_TRUE(db_ && CommunityBackendSchema::migrate(*db_)) << db_->last_error();
        for (const auto& [uid, name] : std::map<std::string, std::string>{
                 {viewer, "看客"}, {friend_uid, "朋友"}, {stranger, "路人"}})
            run("INSERT INTO users(uid, source_uid, name, created_at) VALUES(?, ?, ?, 0)",
                {uid, uid, name});
        run("INSERT INTO topics(id, name, created_at) VALUES(?, '话题', 0)", {topic});
    }

    void run(const char* sql, const SqlParams& params) {
        ASSERT_TRUE(db_->run(sql, params)) << sql << ": " << db_->last_error();
    }

    // A post as the tests vary it: by the friend an hour ago, with a text, unless told.
    struct Post {
        std::string creator = friend_uid;
        int64_t at = now_ms - hour_ms;
        std::string text = "一个帖子";
        std::string title;
        bool in_topic = false;
        double metres_north = -1;  // no place when negative
        int64_t likes = 0;

        Post& by(std::string uid) {
            creator = std::move(uid);
            return *this;
        }
        Post& made(int64_t time) {
            at = time;
            return *this;
        }
        Post& saying(std::string words) {
            text = std::move(words);
            return *this;
        }
        Post& titled(std::string words) {
            title = std::move(words);
            return *this;
        }
        Post& in_the_topic() {
            in_topic = true;
            return *this;
        }
        Post& north(double metres) {
            metres_north = metres;
            return *this;
        }
        Post& liked(int64_t n) {
            likes = n;
            return *this;
        }
    };

    std::string post(int n, const Post& p) {
        const std::string id = hex_id("f0f0", n);
        const bool placed = p.metres_north >= 0;
        run("INSERT INTO feeds(id, creator, text, title, created_at, last_reply_at, likes_count, "
            "lat, lon) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, p.creator, p.text, p.title, p.at, p.at, p.likes,
             placed ? SqlValue(here_lat + p.metres_north / 111195.0) : SqlValue(nullptr),
             placed ? SqlValue(here_lon) : SqlValue(nullptr)});
        if (p.in_topic)
            run("INSERT INTO feed_topics(feed_id, topic_id, pos) VALUES(?, ?, 0)", {id, topic});
        return id;
    }

    void follow(const std::string& follower, const std::string& followee) {
        run("INSERT INTO user_follows(follower, followee, created_at) VALUES(?, ?, ?)",
            {follower, followee, now_ms - 100 * hour_ms});
    }

    // Posts placed around here, with their distances in whole metres.
    struct NearbyPosts {
        std::vector<std::pair<int64_t, std::string>> placed;  // (rounded metres, id)

        // The ids nearest first, ties in whole metres by id.
        std::vector<std::string> nearest_first() {
            std::sort(placed.begin(), placed.end());
            std::vector<std::string> ids;
            for (const auto& [metres, id] : placed)
                ids.push_back(id);
            return ids;
        }
    };

    // Post `n` by the friend, now, `north` and `east` metres from here.
    void place_post(NearbyPosts& posts, int n, double north, double east, const char* text) {
        const double lat_metres = 1 / 111195.0;
        const double lon_metres = lat_metres / std::cos(here_lat * M_PI / 180);
        const double lat = here_lat + north * lat_metres;
        const double lon = here_lon + east * lon_metres;
        const std::string id = hex_id("f0f0", n);
        run("INSERT INTO feeds(id, creator, text, created_at, last_reply_at, lat, lon) "
            "VALUES(?, ?, ?, ?, ?, ?, ?)",
            {id, friend_uid, std::string(text), now_ms, now_ms, lat, lon});
        posts.placed.emplace_back(
            std::lround(CommunityBackendLists::distance_metres(here_lat, here_lon, lat, lon)), id);
    }

    // The viewer's conversation with `other`.
    std::string open_letter(const std::string& other) {
        const std::string id = hex_id("9090", 1);
        const auto [low, high] = std::minmax(viewer, other);
        run("INSERT INTO letters(id, uid_low, uid_high, created_at, updated_at) VALUES(?, ?, ?, "
            "?, ?)",
            {id, low, high, now_ms - 100, now_ms - 100});
        return id;
    }

    void message(const std::string& letter, const std::string& sender, int64_t at) {
        static int made = 0;
        run("INSERT INTO messages(id, letter_id, sender, content, created_at) VALUES(?, ?, ?, "
            "'你好', ?)",
            {hex_id("8080", ++made), letter, sender, at});
        run("UPDATE letters SET updated_at = ? WHERE id = ?", {at, letter});
    }

    // One page as the backend answers it: "items" and "page", or "code" on a failure.
    json list(const std::string& kind,
              const json& params,
              int count = 20,
              const json& cursor = nullptr) {
        const json args = {
            {"kind", kind}, {"params", params}, {"count", count}, {"cursor", cursor}};
        CommunityBackendCall call{*db_, config_, now_, "install", viewer, "", args};
        auto outcome = CommunityBackendLists::list(call);
        if (outcome.failed())
            return {{"code", outcome.code}, {"reason", outcome.reason}};
        return {{"items", outcome.data["items"]}, {"page", outcome.page}};
    }

    // Every page of a list in `count`s: the ids in the order they came.
    std::vector<std::string> walk(const std::string& kind, const json& params, int count = 3) {
        std::vector<std::string> ids;
        json cursor;
        for (int pages = 0; pages < 50; ++pages) {
            json page = list(kind, params, count, cursor);
            EXPECT_FALSE(page.contains("code")) << kind << " " << page.dump();
            if (page.contains("code"))
                break;
            for (const auto& item : page["items"])
                ids.push_back(item["id"].get<std::string>());
            if (!page["page"]["has_next"].get<bool>())
                break;
            cursor = page["page"]["cursor"];
        }
        return ids;
    }

    // The ids a query selects as "id", in its order.
    std::vector<std::string> selected(const char* sql, const SqlParams& params) {
        std::vector<std::string> ids;
        for (const auto& row : db_->query(sql, params).value_or(std::vector<json>{}))
            ids.push_back(row["id"].get<std::string>());
        return ids;
    }

    CommunityBackendConfig config_;
    std::unique_ptr<CommunityDatabase> db_;
    int64_t now_ = now_ms;  // the backend's clock
};

TEST_F(CommunityBackendListsTest, PagesOfEveryOrderNeitherRepeatNorSkip) {
    follow(viewer, friend_uid);
    run("INSERT INTO topic_follows(uid, topic_id, created_at) VALUES(?, ?, 0)", {viewer, topic});
    // Twelve posts: some share a time, a score or a distance, so ties are crossed by pages.
    std::vector<std::string> by_time;  // newest first
    std::vector<std::string> by_score;
    std::vector<std::string> by_distance;
    for (int n = 0; n < 12; ++n) {
        Post p;
        p.creator = n % 3 == 0 ? stranger : friend_uid;
        p.in_topic = n % 3 == 0;  // the stranger's posts reach the viewer through the topic
        p.at = now_ms - (20 - n / 2) * hour_ms;
        p.text = "今天 鲁班七号 出装 " + std::to_string(n);
        p.metres_north = 100.0 * (n / 2);
        p.likes = n % 4;
        post(n, p);
    }
    // Outside every list walked: the stranger's, out of the topic, a day old, without a place.
    post(99, Post().by(stranger).made(now_ms - 30 * hour_ms).saying("无关的帖子"));
    for (int n = 11; n >= 0; --n)
        by_time.push_back(hex_id("f0f0", n));
    for (int likes = 3; likes >= 0; --likes) {
        for (int n = 11; n >= 0; --n) {
            if (n % 4 == likes)
                by_score.push_back(hex_id("f0f0", n));
        }
    }
    for (int n = 0; n < 12; ++n)
        by_distance.push_back(hex_id("f0f0", n));
    // Deleted posts leave every list.
    run("UPDATE feeds SET status = 2 WHERE id = ?", {hex_id("f0f0", 5)});
    for (auto* order : {&by_time, &by_score, &by_distance})
        order->erase(std::find(order->begin(), order->end(), hex_id("f0f0", 5)));

    EXPECT_EQ(walk("FollowedFeeds", json::object()), by_time);
    EXPECT_EQ(walk("FeedSearch", {{"keywords", "鲁班七号 出装"}}), by_time);
    EXPECT_EQ(walk("HotFeeds", {{"days", 1}}), by_score);
    EXPECT_EQ(
        walk("NearbyFeeds", {{"location", {{"latitude", here_lat}, {"longitude", here_lon}}}}),
        by_distance);
    std::vector<std::string> in_topic;
    std::copy_if(
        by_time.begin(), by_time.end(), std::back_inserter(in_topic),
        [&](const std::string& id) { return std::stoi(id.substr(4), nullptr, 16) % 3 == 0; });
    EXPECT_EQ(walk("TopicFeeds", {{"topic_id", topic}}), in_topic);
}

// The boxes read grow ring by ring around the point: posts in every direction, near the edges
// of the rings and far past the first ones, all come nearest first, once each.
TEST_F(CommunityBackendListsTest, NearbyPostsComeNearestFirstFromEveryDirection) {
    NearbyPosts placed;
    int n = 0;
    for (double metres : {40.0, 99.5, 100.5, 149.0, 151.0, 230.0, 800.0, 2500.0, 9000.0}) {
        for (auto [north, east] : std::vector<std::pair<double, double>>{
                 {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.6, 0.8}, {-0.8, -0.6}})
            place_post(placed, n++, north * metres, east * metres, "附近");
    }
    const std::vector<std::string> ids = placed.nearest_first();
    const json here = {{"latitude", here_lat}, {"longitude", here_lon}};
    EXPECT_EQ(walk("NearbyFeeds", {{"location", here}}, 4), ids);
    EXPECT_EQ(walk("NearbyFeeds", {{"location", here}}, 50), ids);
}

// A busy place: many posts within a few metres of each other, closer than the index keeps
// coordinates apart, so their order comes from their exact places, ties in whole metres by id.
TEST_F(CommunityBackendListsTest, NearbyPostsInACrowdedPlaceKeepTheirExactOrder) {
    NearbyPosts placed;
    for (int n = 0; n < 60; ++n) {
        // Ids out of distance order; steps of 7 cm, under the index's 32-bit resolution.
        place_post(placed, n, 850 + 0.07 * ((n * 37) % 60), 0.05 * (n % 7), "热闹");
    }
    const std::vector<std::string> ids = placed.nearest_first();
    const json here = {{"latitude", here_lat}, {"longitude", here_lon}};
    EXPECT_EQ(walk("NearbyFeeds", {{"location", here}}, 7), ids);
}

TEST_F(CommunityBackendListsTest, HotListsKeepToTheirWindowAndFollowLikes) {
    const std::string old_post = post(1, Post().made(now_ms - 50 * hour_ms).liked(9));
    const std::string new_post = post(2, Post().liked(1));
    const std::string other_post = post(3, Post().made(now_ms - 2 * hour_ms).liked(2));
    EXPECT_EQ(walk("HotFeeds", {{"days", 1}}), (std::vector{other_post, new_post}));
    EXPECT_EQ(walk("HotFeeds", {{"days", 3}}), (std::vector{old_post, other_post, new_post}));
    run("UPDATE feeds SET likes_count = 5 WHERE id = ?", {new_post});
    EXPECT_EQ(walk("HotFeeds", {{"days", 1}}), (std::vector{new_post, other_post}));
}

TEST_F(CommunityBackendListsTest, SearchFindsLongAndShortKeywordsAlike) {
    const std::string both = post(1, Post().saying("李白 的连招技巧"));
    const std::string long_only = post(2, Post().saying("韩信的连招技巧"));
    post(3, Post().saying("Hello World"));
    const std::string title_only = post(4, Post().saying("正文").titled("连招技巧大全"));
    EXPECT_EQ(walk("FeedSearch", {{"keywords", "连招技巧"}}),
              (std::vector{title_only, long_only, both}));
    EXPECT_EQ(walk("FeedSearch", {{"keywords", "连招技巧 李白"}}), (std::vector{both}));
    EXPECT_EQ(walk("FeedSearch", {{"keywords", "李白"}}), (std::vector{both}));
    EXPECT_EQ(walk("FeedSearch", {{"keywords", "WORLD"}}), (std::vector{hex_id("f0f0", 3)}));
    EXPECT_TRUE(walk("FeedSearch", {{"keywords", "\"连招\" OR NOT"}}).empty());
}

// Every keyword search refuses keywords over their bounds before it reads a post: a megabyte
// of short words once held the store for seconds, and a NUL once answered a store failure.
TEST_F(CommunityBackendListsTest, SearchKeywordsOverTheirBoundsAreRefusedAsInput) {
    post(1, Post().saying("李白 的连招技巧"));
    std::string megabyte_of_words;
    while (megabyte_of_words.size() < 1024 * 1024)
        megabyte_of_words += "李 ";
    std::string fifty_characters;
    for (int i = 0; i < 50; ++i)
        fifty_characters += "连";
    const json too_long = {{"code", 20008}, {"reason", "keywords too long"}};
    const json too_many = {{"code", 20008}, {"reason", "too many keywords"}};
    const json holds_nul = {{"code", 90001}, {"reason", "keywords hold a NUL"}};
    std::string one_outsized_character = "Z";
    for (int i = 0; i < 40; ++i)
        one_outsized_character += "\u0301";
    const std::vector<std::pair<std::string, json>> cases = {
        {megabyte_of_words, too_long},
        {one_outsized_character, too_long},
        {fifty_characters + "a", too_long},
        {"a b c d e f g h i j k", too_many},
        {std::string("李白\0连招", 13), holds_nul},
        {std::string("连招技巧\0", 13), holds_nul},
    };
    for (const char* kind : {"FeedSearch", "UserSearch", "TopicSearch"}) {
        for (const auto& [keywords, refused] : cases)
            EXPECT_EQ(list(kind, {{"keywords", keywords}}), refused)
                << kind << " " << keywords.size();
        for (const std::string& at_bounds : {fifty_characters, std::string("a b c d e f g h i j")})
            EXPECT_FALSE(list(kind, {{"keywords", at_bounds}}).contains("code")) << kind;
    }
}

// The topic's pinned and recommended posts are walked on the topic's links, which copy the
// post's marks: the pages hold what the posts themselves say, whenever the marks were set.
TEST_F(CommunityBackendListsTest, TopicMarksOnTheLinksFollowThePosts) {
    for (int n = 0; n < 14; ++n) {
        Post p = Post().made(now_ms - (30 - n / 2) * hour_ms);  // pairs share a time
        p.in_topic = n % 5 != 4;
        const std::string id = post(n, p);
        // Marked before and after linking alike: the even ones were marked at posting.
        if (n % 3 != 2)
            run("UPDATE feeds SET recommended = 1 WHERE id = ?", {id});
        if (n % 2 == 0)
            run("UPDATE feeds SET top_bits = ?, top_at = ? WHERE id = ?",
                {int64_t{n % 4 == 0 ? 4 : 6}, now_ms - (n % 3) * hour_ms, id});
    }
    run("UPDATE feeds SET top_bits = 2 WHERE id = ?", {hex_id("f0f0", 6)});     // pinned elsewhere
    run("UPDATE feeds SET recommended = 0 WHERE id = ?", {hex_id("f0f0", 7)});  // no longer
    run("UPDATE feeds SET status = 2 WHERE id = ?", {hex_id("f0f0", 8)});       // deleted
    run("INSERT INTO feed_topics(feed_id, topic_id, pos) VALUES(?, ?, 0)",      // linked late
        {hex_id("f0f0", 4), topic});

    const auto pinned = selected(
        "SELECT id FROM feeds WHERE id IN (SELECT feed_id FROM feed_topics WHERE topic_id = ?) "
        "AND (top_bits & 4) <> 0 AND status < 2 ORDER BY top_at DESC, id DESC",
        {topic});
    const auto recommended = selected(
        "SELECT id FROM feeds WHERE id IN (SELECT feed_id FROM feed_topics WHERE topic_id = ?) "
        "AND recommended = 1 AND status < 2 ORDER BY created_at DESC, id DESC",
        {topic});
    ASSERT_GE(pinned.size(), 4u);
    ASSERT_GE(recommended.size(), 6u);
    EXPECT_EQ(walk("TopicTopFeeds", {{"topic_id", topic}}, 2), pinned);
    EXPECT_EQ(walk("TopicRecommendedFeeds", {{"topic_id", topic}}, 2), recommended);
}

// Users by their posts in the topic and their comments on its posts, over the 30 days before
// the reader's clock, as counting the posts and comments themselves finds them.
TEST_F(CommunityBackendListsTest, TopicActiveUsersAreCountedOverTheLastThirtyDays) {
    constexpr int64_t day_ms = 24 * hour_ms;
    std::vector<std::string> people = {viewer, friend_uid, stranger};
    for (int n = 0; n < 4; ++n) {
        people.push_back(hex_id("e0e0", n));
        run("INSERT INTO users(uid, source_uid, name, created_at) VALUES(?, ?, ?, 0)",
            {people.back(), people.back(), "用户" + std::to_string(n)});
    }
    int comments = 0;
    auto comment = [&](const std::string& feed, const std::string& who, int64_t at) {
        run("INSERT INTO comments(id, feed_id, creator, content, created_at) VALUES(?, ?, ?, "
            "'评', ?)",
            {hex_id("c2c2", comments++), feed, who, at});
        run("UPDATE feeds SET last_reply_at = max(last_reply_at, ?) WHERE id = ?", {at, feed});
    };
    // Posts from 40 days ago to today, most in the topic; comments on them up to two days
    // later, so old posts get recent comments.
    for (int n = 0; n < 24; ++n) {
        const int64_t at = now_ms - (40 - n * 5 / 3) * day_ms;
        const std::string id = post(n, Post().by(people[n % 5]).made(at));
        if (n % 4 != 3)
            run("INSERT INTO feed_topics(feed_id, topic_id, pos) VALUES(?, ?, 0)", {id, topic});
        for (int c = 0; c < n % 3; ++c)
            comment(id, people[(n + c + 2) % people.size()], at + (c + 1) * day_ms);
    }
    // A post linked to the topic after it was commented on counts its comments too.
    const std::string late = post(50, Post().by(people[6]).made(now_ms - 2 * day_ms));
    comment(late, people[5], now_ms - day_ms);
    run("INSERT INTO feed_topics(feed_id, topic_id, pos) VALUES(?, ?, 0)", {late, topic});

    auto counted = [&](int64_t since) {
        return selected(
            "SELECT uid AS id FROM (SELECT f.creator AS uid FROM feed_topics ft JOIN feeds f ON "
            "f.id = ft.feed_id WHERE ft.topic_id = ?1 AND f.created_at >= ?2 UNION ALL SELECT "
            "c.creator FROM feed_topics ft JOIN comments c ON c.feed_id = ft.feed_id WHERE "
            "ft.topic_id = ?1 AND c.created_at >= ?2) GROUP BY uid ORDER BY count(*) DESC, uid",
            {topic, since});
    };
    const auto active = counted(now_ms - 30 * day_ms);
    ASSERT_GE(active.size(), 5u);
    EXPECT_EQ(walk("TopicActiveUsers", {{"topic_id", topic}}, 2), active);
    // Nine days on, the oldest of those days leave the counts.
    now_ += 9 * day_ms;
    const auto later = counted(now_ - 30 * day_ms);
    EXPECT_NE(later, active);
    EXPECT_EQ(walk("TopicActiveUsers", {{"topic_id", topic}}, 2), later);
}

// Keywords too short for the index read a bounded number of posts a page: pages may come
// short, but together they hold every match once, newest first.
TEST_F(CommunityBackendListsTest, ShortKeywordSearchReadsABoundedNumberOfPostsAPage) {
    config_.search_scan_limit = 4;
    std::vector<std::string> matches;  // newest first
    for (int n = 0; n < 30; ++n) {
        const bool match = n % 7 == 3 || n % 11 == 0;
        post(n, Post().made(now_ms - (40 - n / 2) * hour_ms).saying(match ? "李白连招" : "貂蝉"));
        if (match)
            matches.insert(matches.begin(), hex_id("f0f0", n));
    }
    int pages = 0;
    std::vector<std::string> found;
    json cursor;
    for (bool more = true; more && pages < 40; ++pages) {
        json page = list("FeedSearch", {{"keywords", "李白"}}, 2, cursor);
        ASSERT_FALSE(page.contains("code")) << page.dump();
        EXPECT_LE(page["items"].size(), 2u);
        for (const auto& item : page["items"])
            found.push_back(item["id"].get<std::string>());
        more = page["page"]["has_next"].get<bool>();
        cursor = page["page"]["cursor"];
    }
    EXPECT_EQ(found, matches);
    EXPECT_GE(pages, 30 / 4);  // no page read more than its bound
    EXPECT_EQ(walk("FeedSearch", {{"keywords", "李白连招"}}, 20), matches);
    // The index's matches are bounded too: a shorter word beside a word the index finds may
    // hold none of them.
    const json first = list("FeedSearch", {{"keywords", "李白连招 貂"}}, 2);
    EXPECT_TRUE(first["items"].empty()) << first.dump();
    EXPECT_TRUE(first["page"]["has_next"].get<bool>());
    EXPECT_TRUE(walk("FeedSearch", {{"keywords", "李白连招 貂"}}, 2).empty());
}

TEST_F(CommunityBackendListsTest, AuthorCountsFollowPostsDeletesAndFollows) {
    auto counts = [&] {
        json user = list("UserProfile", {{"uid", friend_uid}})["items"][0];
        return std::vector<int64_t>{user["feed_count"].get<int64_t>(),
                                    user["following_count"].get<int64_t>(),
                                    user["fans_count"].get<int64_t>()};
    };
    const std::string first = post(1, Post());
    post(2, Post());
    follow(friend_uid, viewer);
    follow(viewer, friend_uid);
    follow(stranger, friend_uid);
    EXPECT_EQ(counts(), (std::vector<int64_t>{2, 1, 2}));
    run("UPDATE feeds SET status = 3 WHERE id = ?", {first});
    run("DELETE FROM user_follows WHERE follower = ? AND followee = ?", {stranger, friend_uid});
    EXPECT_EQ(counts(), (std::vector<int64_t>{1, 1, 1}));
}

// The plans SQLite picks do not depend on the amount of data (the store keeps no statistics),
// so a small store shows the plans a large one runs.
TEST_F(CommunityBackendListsTest, EveryListWalksAnIndexInsteadOfReadingAWholeTable) {
    follow(viewer, friend_uid);
    follow(friend_uid, viewer);
    run("INSERT INTO topic_follows(uid, topic_id, created_at) VALUES(?, ?, 0)", {viewer, topic});
    const std::string mine = post(1, Post().by(viewer).in_the_topic().north(10));
    const std::string theirs = post(2, Post().in_the_topic().north(20));
    run("UPDATE feeds SET top_bits = 6, top_at = created_at, recommended = 1 WHERE id = ?",
        {theirs});
    run("INSERT INTO feed_mentions(feed_id, uid, pos) VALUES(?, ?, 0)", {theirs, viewer});
    run("INSERT INTO comments(id, feed_id, creator, reply_uid, content, created_at) VALUES(?, ?, "
        "?, ?, '评论', ?)",
        {hex_id("c1c1", 1), mine, friend_uid, viewer, now_ms - 10});
    run("INSERT INTO comments(id, feed_id, creator, content, created_at) VALUES(?, ?, ?, '回复', "
        "?)",
        {hex_id("c1c1", 2), theirs, viewer, now_ms - 9});
    run("INSERT INTO feed_likes(feed_id, uid, created_at) VALUES(?, ?, ?)",
        {mine, friend_uid, now_ms - 5});
    run("UPDATE users SET last_lat = ?, last_lon = ?, last_pos_at = ? WHERE uid = ?",
        {here_lat, here_lon, now_ms, friend_uid});
    run("INSERT INTO favourites(feed_id, uid, created_at) VALUES(?, ?, ?)",
        {theirs, viewer, now_ms - 5});
    run("INSERT INTO albums(feed_id, uid, created_at) VALUES(?, ?, ?)", {mine, viewer, now_ms});
    run("INSERT INTO places(name, address, lat, lon) VALUES('地点', '地址', ?, ?)",
        {here_lat, here_lon});
    run("INSERT INTO system_notices(id, creator, content, target_uid, created_at) VALUES(?, ?, "
        "'通知', ?, ?)",
        {hex_id("e0e0", 1), stranger, viewer, now_ms - 3});
    const std::string letter = open_letter(friend_uid);
    message(letter, friend_uid, now_ms - 2);

    const json here = {{"latitude", here_lat}, {"longitude", here_lon}};
    const std::vector<std::pair<std::string, json>> kinds = {
        {"NewFeeds", json::object()},
        {"TopicFeeds", {{"topic_id", topic}}},
        {"TopicFeeds", {{"topic_id", topic}, {"order", 1}}},
        {"TopicTopFeeds", {{"topic_id", topic}}},
        {"TopicRecommendedFeeds", {{"topic_id", topic}}},
        {"TopicHotFeeds", {{"topic_id", topic}, {"days", 7}}},
        {"HotFeeds", {{"days", 30}}},
        {"TopFeeds", json::object()},
        {"RecommendedFeeds", json::object()},
        {"FollowedFeeds", json::object()},
        {"FriendFeeds", json::object()},
        {"UserFeeds", {{"uid", friend_uid}}},
        {"FeedSearch", {{"keywords", "个帖子"}}},
        {"NearbyFeeds", {{"location", here}}},
        {"FavouriteFeeds", json::object()},
        {"MentionFeeds", json::object()},
        {"OneFeed", {{"feed_id", theirs}}},
        {"UserProfile", {{"uid", friend_uid}}},
        {"Followings", {{"uid", viewer}}},
        {"Fans", {{"uid", viewer}}},
        {"FollowedTopics", {{"uid", viewer}}},
        {"FeedComments", {{"feed_id", mine}}},
        {"FeedComments", {{"feed_id", mine}, {"order", 1}}},
        {"FeedLikes", {{"feed_id", mine}}},
        {"ReceivedComments", json::object()},
        {"SentComments", json::object()},
        {"ReceivedLikes", json::object()},
        {"UserAlbum", {{"uid", viewer}}},
        {"TopicActiveUsers", {{"topic_id", topic}}},
        {"RecommendedUsers", json::object()},
        {"UserSearch", {{"keywords", "朋"}}},
        {"NearbyUsers", {{"location", here}}},
        {"NearbyPlaces", {{"location", here}}},
        {"SystemNotices", json::object()},
        {"PrivateLetters", json::object()},
        {"PrivateMessages", {{"letter_id", letter}}},
    };
    // Lists of what is not posts, bounded by the community's people, topics and places, or by
    // a time window, may sort what they read.
    const std::set<std::string> may_sort = {"TopicActiveUsers", "RecommendedUsers", "UserSearch",
                                            "NearbyUsers", "NearbyPlaces"};
    const std::set<std::string> small_tables = {"users", "u", "topics", "t", "places"};

    std::string kind_now;
    std::map<std::string, std::vector<std::string>> statements;  // kind -> sql
    db_->set_prepare_observer([&](const char* sql) { statements[kind_now].push_back(sql); });
    for (const auto& [kind, params] : kinds) {
        kind_now = kind;
        json page = list(kind, params);
        ASSERT_FALSE(page.contains("code")) << kind << " " << page.dump();
        EXPECT_FALSE(page["items"].empty()) << kind;
    }
    db_->set_prepare_observer(nullptr);

    for (const auto& [kind, sqls] : statements) {
        for (const auto& sql : sqls) {
            if (sql.rfind("SELECT", 0) != 0)
                continue;
            for (const auto& line : db_->query_plan(sql)) {
                // A record's own links (a post's topics, a user's medals) sort by position.
                const bool own_links = sql.find("ORDER BY ft.pos") != std::string::npos ||
                                       sql.find("ORDER BY um.pos") != std::string::npos ||
                                       sql.find("ORDER BY pos") != std::string::npos;
                if (line.find("TEMP B-TREE") != std::string::npos) {
                    EXPECT_TRUE(may_sort.contains(kind) || own_links)
                        << kind << ": " << line << "\n"
                        << sql;
                }
                if (line.rfind("SCAN ", 0) == 0 &&
                    line.find("VIRTUAL TABLE") == std::string::npos &&
                    line.find("subquery") == std::string::npos) {
                    const std::string table = line.substr(5, line.find(' ', 5) - 5);
                    EXPECT_TRUE(small_tables.contains(table)) << kind << ": " << line << "\n"
                                                              << sql;
                }
            }
        }
    }
}

// The count each side has not read is kept as messages come and reads are marked: it must stay
// the count of the other side's messages after the reader's mark.
TEST_F(CommunityBackendListsTest, ALettersUnreadCountIsTheOtherSidesMessagesPastTheReadMark) {
    const std::string letter = open_letter(friend_uid);
    auto unread = [&] {
        json page = list("PrivateLetters", json::object());
        return page["items"].empty() ? -1 : page["items"][0]["unread_count"].get<int>();
    };
    auto unread_in_config = [&] {
        run("UPDATE users SET registered = 1 WHERE uid = ?", {viewer});
        CommunityBackendCall call{*db_, config_, now_, "install", viewer, "", json::object()};
        return CommunityBackendAuth::config(call).data["unread"]["messages"].get<int>();
    };
    for (int n = 1; n <= 3; ++n)
        message(letter, friend_uid, now_ms - 50 + n);
    message(letter, viewer, now_ms - 40);
    EXPECT_EQ(unread(), 3);
    EXPECT_EQ(unread_in_config(), 3);

    // Reading the conversation marks it read up to the clock.
    ASSERT_FALSE(list("PrivateMessages", {{"letter_id", letter}}).contains("code"));
    EXPECT_EQ(unread(), 0);
    now_ += 1000;
    message(letter, friend_uid, now_ - 500);
    message(letter, viewer, now_ - 400);
    EXPECT_EQ(unread(), 1);
    EXPECT_EQ(unread_in_config(), 1);

    // A message dated before the mark (a clock behind) was read with the rest.
    message(letter, friend_uid, now_ms - 30);
    EXPECT_EQ(unread(), 1);
    ASSERT_FALSE(list("PrivateMessages", {{"letter_id", letter}}).contains("code"));
    EXPECT_EQ(unread(), 0);
    EXPECT_EQ(unread_in_config(), 0);
}

}  // namespace
