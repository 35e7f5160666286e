/*
 * Checks the community backend's schema migration against a store laid out as its first version.
 * Each test opens a database in the test home and loads the old tables and rows. It then calls
 * CommunityBackendSchema::migrate and judges the result through the stored version, direct queries
 * and the lists that CommunityBackendLists serves. SetUp never migrates, so each test decides when
 * migrate runs and can reshape the store first, as the version-five and failure tests do. The ids
 * helper reads only the first page of a list, at most 20 items, as the reader, with a fixed clock.
 */
#include <gtest/gtest.h>

#include "services/community/backend/CommunityBackendCall.h"
#include "services/community/backend/CommunityBackendConfig.h"
#include "services/community/backend/CommunityBackendLists.h"
#include "services/community/backend/CommunityBackendSchema.h"
#include "services/community/common/CommunityDatabase.h"
#include "tests/support/AppHomeTest.h"

using nlohmann::json;

namespace {

// The clock every call is made with. It is later than each post time in the fixture: the oldest
// post is 1765500000000 − 1765499000000 = 1,000,000 ms older than it, so both posts fall inside
// the one-day window that TopicHotFeeds is asked for.
constexpr int64_t schema_now_ms = 1765500000000;

// The tables the first version of the store had for posts and people, as it made them, with
// a little content: two users who follow each other, a recommended post pinned in its topic
// with a place, a comment, a like and a structured post. The other tables are made by opening.
constexpr const char* first_version_store = R"SQL(
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO meta VALUES ('schema_version', '1');
CREATE TABLE users (
  uid TEXT PRIMARY KEY, source_uid TEXT NOT NULL UNIQUE, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  gender INTEGER NOT NULL DEFAULT 1, icon_image TEXT, atype INTEGER NOT NULL DEFAULT 0,
  rights INTEGER NOT NULL DEFAULT 0, point INTEGER NOT NULL DEFAULT 0,
  level_title TEXT NOT NULL DEFAULT '', recommended INTEGER NOT NULL DEFAULT 0,
  registered INTEGER NOT NULL DEFAULT 0, banned INTEGER NOT NULL DEFAULT 0,
  last_lat REAL, last_lon REAL, last_pos_at INTEGER, created_at INTEGER NOT NULL);
CREATE TABLE topics (
  id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, description TEXT NOT NULL DEFAULT '',
  icon_image TEXT, recommended INTEGER NOT NULL DEFAULT 0, sort_order INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE TABLE user_follows (
  follower TEXT NOT NULL REFERENCES users(uid), followee TEXT NOT NULL REFERENCES users(uid),
  created_at INTEGER NOT NULL, PRIMARY KEY(follower, followee));
CREATE INDEX user_follows_followee ON user_follows(followee, created_at);
CREATE INDEX user_follows_follower ON user_follows(follower, created_at);
CREATE TABLE feeds (
  id TEXT PRIMARY KEY, creator TEXT NOT NULL REFERENCES users(uid), text TEXT, title TEXT,
  type INTEGER NOT NULL DEFAULT 0, tag INTEGER NOT NULL DEFAULT 0,
  media_type INTEGER NOT NULL DEFAULT 0, rich_text TEXT, status INTEGER NOT NULL DEFAULT 0,
  top_bits INTEGER NOT NULL DEFAULT 0, top_at INTEGER, recommended INTEGER NOT NULL DEFAULT 0,
  locked INTEGER NOT NULL DEFAULT 0, forwardable INTEGER NOT NULL DEFAULT 1,
  origin_id TEXT REFERENCES feeds(id), root_id TEXT REFERENCES feeds(id), lat REAL, lon REAL,
  place_name TEXT, place_address TEXT, created_at INTEGER NOT NULL,
  last_reply_at INTEGER NOT NULL, likes_count INTEGER NOT NULL DEFAULT 0,
  comments_count INTEGER NOT NULL DEFAULT 0, forward_count INTEGER NOT NULL DEFAULT 0);
CREATE INDEX feeds_new ON feeds(created_at, id);
CREATE INDEX feeds_creator ON feeds(creator, created_at, id);
CREATE INDEX feeds_top ON feeds(top_bits, top_at);
CREATE INDEX feeds_pos ON feeds(lat, lon);
CREATE TABLE feed_topics (
  feed_id TEXT NOT NULL REFERENCES feeds(id), topic_id TEXT NOT NULL REFERENCES topics(id),
  pos INTEGER NOT NULL, PRIMARY KEY(feed_id, topic_id));
CREATE INDEX feed_topics_topic ON feed_topics(topic_id, feed_id);
CREATE TABLE comments (
  id TEXT PRIMARY KEY, feed_id TEXT NOT NULL REFERENCES feeds(id),
  creator TEXT NOT NULL REFERENCES users(uid), reply_comment_id TEXT, reply_uid TEXT,
  content TEXT NOT NULL, status INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL,
  likes_count INTEGER NOT NULL DEFAULT 0);
CREATE INDEX comments_feed ON comments(feed_id, created_at, id);
CREATE INDEX comments_reply ON comments(reply_uid, created_at);
CREATE TABLE feed_likes (
  feed_id TEXT NOT NULL REFERENCES feeds(id), uid TEXT NOT NULL REFERENCES users(uid),
  created_at INTEGER NOT NULL, PRIMARY KEY(feed_id, uid));
CREATE INDEX feed_likes_time ON feed_likes(feed_id, created_at);

INSERT INTO users(uid, source_uid, name, created_at) VALUES
  ('aaaaaaaaaaaaaaaaaaaaaaaa', 'a', '甲', 0), ('bbbbbbbbbbbbbbbbbbbbbbbb', 'b', '乙', 0);
INSERT INTO user_follows VALUES
  ('aaaaaaaaaaaaaaaaaaaaaaaa', 'bbbbbbbbbbbbbbbbbbbbbbbb', 1),
  ('bbbbbbbbbbbbbbbbbbbbbbbb', 'aaaaaaaaaaaaaaaaaaaaaaaa', 1);
INSERT INTO topics(id, name, created_at) VALUES ('dddddddddddddddddddddddd', '话题', 0);
INSERT INTO feeds(id, creator, text, lat, lon, created_at, last_reply_at, likes_count,
                  comments_count, recommended, top_bits, top_at) VALUES
  ('ffffffffffffffffffffffff', 'bbbbbbbbbbbbbbbbbbbbbbbb', '鲁班七号的出装', 39.9, 116.4,
   1765499000000, 1765499500000, 1, 1, 1, 4, 1765499100000);
INSERT INTO feeds(id, creator, text, created_at, last_reply_at) VALUES
  ('eeeeeeeeeeeeeeeeeeeeeeee', 'aaaaaaaaaaaaaaaaaaaaaaaa', 'json:{"title_pre":"开黑","title":"来人",'
   || '"type_key":"globe_share_team","blocks":[{"des":"苹果微信1区","name":"游戏大区"}]}',
   1765499200000, 1765499200000);
INSERT INTO feed_topics VALUES ('ffffffffffffffffffffffff', 'dddddddddddddddddddddddd', 0);
INSERT INTO comments(id, feed_id, creator, content, created_at) VALUES
  ('cccccccccccccccccccccccc', 'ffffffffffffffffffffffff', 'aaaaaaaaaaaaaaaaaaaaaaaa', '好', 1765499500000);
INSERT INTO feed_likes VALUES
  ('ffffffffffffffffffffffff', 'aaaaaaaaaaaaaaaaaaaaaaaa', 1765499600000);
)SQL";

// The fixture's people. The reader and the author follow each other. The reader wrote the
// structured post, the comment and the like, and the author wrote the old post.
const std::string reader = "aaaaaaaaaaaaaaaaaaaaaaaa";
const std::string author = "bbbbbbbbbbbbbbbbbbbbbbbb";
// old_post is recommended, has top_bits 4 with a top_at, a place at 39.9, 116.4 and one comment
// and one like. structured_post keeps its text as a json: object and is linked to no topic.
const std::string old_post = "ffffffffffffffffffffffff";
const std::string structured_post = "eeeeeeeeeeeeeeeeeeeeeeee";

class CommunityBackendSchemaTest : public lx::test::AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        // The store is opened and filled anew in SetUp for each test. exec_script runs the whole
        // fixture as one script, and a failure stops the test with the database's own error text.
        db_ = CommunityDatabase::open(home() / "backend.sqlite");
        ASSERT_TRUE(db_ && db_->exec_script(first_version_store)) << db_->last_error();
    }

    // Reads the version row that migrate is expected to rewrite. The fixture starts it at '1'.
    std::string stored_version() {
        return db_->query_one("SELECT value FROM meta WHERE key = 'schema_version'")["value"]
            .get<std::string>();
    }

    // The ids of a list's first page, read as `reader`.
    std::vector<std::string> ids(const std::string& kind, const json& params) {
        // count 20 caps the page. A list with more matches would be cut, and the comparisons in
        // the tests would miss the rest.
        const json args = {{"kind", kind}, {"params", params}, {"count", 20}};
        // The call carries the reader as the signed-in user, so a list that depends on who asks,
        // such as FollowedFeeds, answers for the reader.
        CommunityBackendCall call{*db_, config_, schema_now_ms, "install", reader, "", args};
        auto outcome = CommunityBackendLists::list(call);
        // EXPECT rather than ASSERT, so a failed list still returns its ids. The comparison after
        // it then fails as well, with the kind and the reason logged.
        EXPECT_FALSE(outcome.failed()) << kind << " " << outcome.reason;
        std::vector<std::string> found;
        for (const auto& item : outcome.data["items"])
            found.push_back(item["id"].get<std::string>());
        return found;
    }

    // A default config. No test changes it.
    CommunityBackendConfig config_;
    std::unique_ptr<CommunityDatabase> db_;
};

TEST_F(CommunityBackendSchemaTest, AnOldStoreIsBroughtUpToDateWithWhatItHeld) {
    // Migrating from version 1 must succeed and leave the version row at the current version.
    ASSERT_TRUE(CommunityBackendSchema::migrate(*db_)) << db_->last_error();
    EXPECT_EQ(stored_version(), std::to_string(CommunityBackendSchema::version));

    const std::vector<std::string> post = {old_post};
    // TopicFeeds, in its default order and with order 1, must still find the post through the
    // feed_topics row the old store held.
    EXPECT_EQ(ids("TopicFeeds", {{"topic_id", "dddddddddddddddddddddddd"}}), post);
    EXPECT_EQ(ids("TopicFeeds", {{"topic_id", "dddddddddddddddddddddddd"}, {"order", 1}}), post);
    EXPECT_EQ(ids("TopicHotFeeds", {{"topic_id", "dddddddddddddddddddddddd"}, {"days", 1}}), post);
    // Search finds text written before the migration, so the migration indexes rows that were
    // already there.
    EXPECT_EQ(ids("FeedSearch", {{"keywords", "鲁班七号"}}), post);
    // The index holds what the structured post shows, not its object.
    const std::vector<std::string> structured = {structured_post};
    EXPECT_EQ(ids("FeedSearch", {{"keywords", "游戏大区"}}), structured);
    // type_key is a key of the stored object, not something the post shows, so it matches nothing.
    EXPECT_TRUE(ids("FeedSearch", {{"keywords", "type_key"}}).empty());
    // The query point equals the post's stored place, so NearbyFeeds finds it at distance zero.
    EXPECT_EQ(ids("NearbyFeeds", {{"location", {{"latitude", 39.9}, {"longitude", 116.4}}}}), post);
    // The reader's own post and the post of the user the reader follows.
    EXPECT_EQ(ids("FollowedFeeds", json::object()),
              (std::vector<std::string>{structured_post, old_post}));
    // The author's fans are those who follow the author. The reader's follow row makes the reader
    // the only fan.
    EXPECT_EQ(ids("Fans", {{"uid", author}}), std::vector<std::string>{reader});
    const json in_topic = {{"topic_id", "dddddddddddddddddddddddd"}};
    // The topic's recommended and top lists come from the post's recommended flag and its top_bits
    // 4 with top_at, both held since the first version.
    EXPECT_EQ(ids("TopicRecommendedFeeds", in_topic), post);
    EXPECT_EQ(ids("TopicTopFeeds", in_topic), post);
    // The author's post and the reader's comment, one each.
    EXPECT_EQ(ids("TopicActiveUsers", in_topic), (std::vector<std::string>{reader, author}));

    const json args = {{"kind", "UserProfile"}, {"params", {{"uid", author}}}};
    // feed_count is a column that migration adds; the newer-version and failure tests show it
    // missing otherwise. These counts therefore check that it was filled from the old rows: one
    // post, one followee and one fan for the author.
    CommunityBackendCall call{*db_, config_, schema_now_ms, "install", "", "", args};
    const json user = CommunityBackendLists::list(call).data["items"][0];
    EXPECT_EQ(user["feed_count"], 1);
    EXPECT_EQ(user["following_count"], 1);
    EXPECT_EQ(user["fans_count"], 1);

    // Opening again changes nothing.
    ASSERT_TRUE(CommunityBackendSchema::migrate(*db_));
    EXPECT_EQ(ids("FeedSearch", {{"keywords", "鲁班七号"}}), post);
    EXPECT_EQ(ids("FeedSearch", {{"keywords", "开黑:来人"}}), structured);
}

// Conversations kept before their unread counts were: each side's count is taken from the
// messages once, past that side's read mark.
TEST_F(CommunityBackendSchemaTest, ConversationsGetTheirUnreadCountsOnce) {
    // The message tables are added by hand, with letters lacking any unread column, so migrate has
    // to add those columns and fill them.
    ASSERT_TRUE(db_->exec_script(R"SQL(
CREATE TABLE letters (
  id TEXT PRIMARY KEY, uid_low TEXT NOT NULL REFERENCES users(uid),
  uid_high TEXT NOT NULL REFERENCES users(uid), created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL, UNIQUE(uid_low, uid_high));
CREATE TABLE messages (
  id TEXT PRIMARY KEY, letter_id TEXT NOT NULL REFERENCES letters(id),
  sender TEXT NOT NULL REFERENCES users(uid), content TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE letter_reads (
  letter_id TEXT NOT NULL REFERENCES letters(id), uid TEXT NOT NULL, read_up_to INTEGER NOT NULL,
  PRIMARY KEY(letter_id, uid));
INSERT INTO letters VALUES ('eeeeeeeeeeeeeeeeeeeeeeee', 'aaaaaaaaaaaaaaaaaaaaaaaa',
  'bbbbbbbbbbbbbbbbbbbbbbbb', 10, 60);
INSERT INTO messages VALUES
  ('m1', 'eeeeeeeeeeeeeeeeeeeeeeee', 'bbbbbbbbbbbbbbbbbbbbbbbb', '一', 20),
  ('m2', 'eeeeeeeeeeeeeeeeeeeeeeee', 'bbbbbbbbbbbbbbbbbbbbbbbb', '二', 40),
  ('m3', 'eeeeeeeeeeeeeeeeeeeeeeee', 'aaaaaaaaaaaaaaaaaaaaaaaa', '三', 50),
  ('m4', 'eeeeeeeeeeeeeeeeeeeeeeee', 'bbbbbbbbbbbbbbbbbbbbbbbb', '四', 60);
INSERT INTO letter_reads VALUES ('eeeeeeeeeeeeeeeeeeeeeeee', 'aaaaaaaaaaaaaaaaaaaaaaaa', 30);
)SQL")) << db_->last_error();
    ASSERT_TRUE(CommunityBackendSchema::migrate(*db_)) << db_->last_error();

    // Worked example. The reader is uid_low with a read mark of 30. The author's messages at 40
    // and 60 are past that mark and the one at 20 is not, giving 2. The author has no read row, so
    // the reader's one message at 50 counts, giving 1.
    const json letter = db_->query_one("SELECT unread_low, unread_high FROM letters WHERE id = ?",
                                       {std::string("eeeeeeeeeeeeeeeeeeeeeeee")});
    EXPECT_EQ(letter["unread_low"], 2);   // the reader read up to the first message
    EXPECT_EQ(letter["unread_high"], 1);  // the author has read nothing
}

// A store of version 5, whose topic links were always written again from their post, keeps
// copying the post's time and marks onto a link that does not carry them.
TEST_F(CommunityBackendSchemaTest, AVersionFiveStoreStillCopiesAPostsMarksOntoItsLinks) {
    // The store is brought to the current version first. The script then swaps in the version-five
    // trigger, which overwrites a new link's time and marks from its post, sets the version back
    // to 5 and adds an empty topic.
    ASSERT_TRUE(CommunityBackendSchema::migrate(*db_)) << db_->last_error();
    ASSERT_TRUE(db_->exec_script(R"SQL(
DROP TRIGGER feed_topics_copies;
CREATE TRIGGER feed_topics_copies AFTER INSERT ON feed_topics BEGIN
  UPDATE feed_topics SET
    (created_at, last_reply_at, recommended, top_at) = (
      SELECT created_at, last_reply_at, recommended, CASE WHEN top_bits & 4 THEN top_at END
      FROM feeds WHERE id = NEW.feed_id)
  WHERE feed_id = NEW.feed_id AND topic_id = NEW.topic_id AND
        EXISTS (SELECT 1 FROM feeds WHERE id = NEW.feed_id);
END;
UPDATE meta SET value = '5' WHERE key = 'schema_version';
INSERT INTO topics(id, name, created_at) VALUES ('9999999999999999999999d9', '新话题', 0);
)SQL")) << db_->last_error();
    // Migrating from version 5 must reach the current version.
    ASSERT_TRUE(CommunityBackendSchema::migrate(*db_)) << db_->last_error();
    EXPECT_EQ(stored_version(), std::to_string(CommunityBackendSchema::version));

    // The topic has no links yet, so each list can show only what the new links give it.
    const std::string topic = "9999999999999999999999d9";
    // Linked without the post's time, as a tool or the seed links: the pinned, recommended
    // post shows in the topic's lists.
    ASSERT_TRUE(db_->run("INSERT INTO feed_topics(feed_id, topic_id, pos) VALUES(?, ?, 0)",
                         {old_post, topic}));
    const json in_topic = {{"topic_id", topic}};
    const std::vector<std::string> post = {old_post};
    // old_post's top_bits 4 and recommended flag reach the link, so the post is listed as top and
    // as recommended.
    EXPECT_EQ(ids("TopicTopFeeds", in_topic), post);
    EXPECT_EQ(ids("TopicRecommendedFeeds", in_topic), post);
    EXPECT_EQ(ids("TopicFeeds", {{"topic_id", topic}, {"order", 1}}), post);
    // Linked with a time that is not the post's: the post's own wins.
    ASSERT_TRUE(
        db_->run("INSERT INTO feed_topics(feed_id, topic_id, pos, created_at, "
                 "last_reply_at) VALUES(?, ?, 0, 5, 5)",
                 {structured_post, topic}));
    // The link was written with created_at 5, yet it holds the post's 1765499200000.
    EXPECT_EQ(db_->query_one("SELECT created_at FROM feed_topics WHERE feed_id = ?",
                             {structured_post})["created_at"],
              1765499200000);
}

TEST_F(CommunityBackendSchemaTest, AStoreOfANewerVersionIsLeftAlone) {
    // A version above the current one. migrate refuses it, keeps '99' and adds no feed_count
    // column, so the SELECT on users fails.
    ASSERT_TRUE(db_->run("UPDATE meta SET value = '99' WHERE key = 'schema_version'"));
    EXPECT_FALSE(CommunityBackendSchema::migrate(*db_));
    EXPECT_EQ(stored_version(), "99");
    EXPECT_FALSE(db_->query("SELECT feed_count FROM users"));
}

TEST_F(CommunityBackendSchemaTest, AStepThatFailsLeavesTheStoreAsItWas) {
    // A table in the way of the step's own.
    ASSERT_TRUE(db_->exec_script("CREATE TABLE feed_hot (x INTEGER)"));
    // The clash makes migrate fail. Afterward the version is still 1, users has no feed_count
    // column and the old post remains, so neither the new version nor the new column survives the
    // failure.
    EXPECT_FALSE(CommunityBackendSchema::migrate(*db_));
    EXPECT_EQ(stored_version(), "1");
    EXPECT_FALSE(db_->query("SELECT feed_count FROM users"));
    EXPECT_FALSE(db_->query_one("SELECT 1 AS found FROM feeds WHERE id = ?", {old_post}).is_null());
}

}  // namespace
