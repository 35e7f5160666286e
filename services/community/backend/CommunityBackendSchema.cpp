/*
 * Brings a store up to the current schema. A base script of CREATE ... IF NOT EXISTS statements
 * runs on every open. Then the numbered scripts from the stored version up to the class's version
 * run in order, in one db.transaction call. The version is kept as decimal text under the key
 * schema_version in meta, and a store without that key counts as version 1. Later scripts assume
 * the objects made by earlier ones, so no step can be skipped or run twice. Derived values are
 * kept by triggers the scripts install, each filled from existing rows when its script runs: user
 * counts, link-table copies of post times and marks, hot ranks, places, search text, topic
 * activity and unread counts.
 */
#include "services/community/backend/CommunityBackendSchema.h"

#include <charconv>

#include "services/community/common/CommunityDatabase.h"

namespace {

// The tables every store has, as the first version made them; run on every open, so a table
// added here appears in existing stores too. A change to a table or an index that exists is a
// migration step below. Times are epoch milliseconds. Link tables key on both ends.
constexpr const char* base = R"SQL(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (
  uid TEXT PRIMARY KEY, source_uid TEXT NOT NULL UNIQUE, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  gender INTEGER NOT NULL DEFAULT 1, icon_image TEXT, atype INTEGER NOT NULL DEFAULT 0,
  rights INTEGER NOT NULL DEFAULT 0, point INTEGER NOT NULL DEFAULT 0,
  level_title TEXT NOT NULL DEFAULT '', recommended INTEGER NOT NULL DEFAULT 0,
  registered INTEGER NOT NULL DEFAULT 0, banned INTEGER NOT NULL DEFAULT 0,
  last_lat REAL, last_lon REAL, last_pos_at INTEGER, created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS users_pos ON users(last_lat, last_lon);
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY, kind TEXT NOT NULL, key TEXT NOT NULL, secret_hash TEXT,
  uid TEXT NOT NULL REFERENCES users(uid), created_at INTEGER NOT NULL, UNIQUE(kind, key));
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL REFERENCES users(uid), install_id TEXT NOT NULL,
  created_at INTEGER NOT NULL, last_used_at INTEGER NOT NULL, expires_at INTEGER NOT NULL,
  configured INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS login_tickets (
  token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL REFERENCES users(uid),
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS seen_requests (sig TEXT PRIMARY KEY, ts INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS seen_requests_ts ON seen_requests(ts);
CREATE TABLE IF NOT EXISTS login_failures (key TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS login_failures_key ON login_failures(key, at);
CREATE TABLE IF NOT EXISTS password_resets (
  secret_hash TEXT PRIMARY KEY, email TEXT NOT NULL, expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS images (
  id TEXT PRIMARY KEY, owner_uid TEXT, created_at INTEGER NOT NULL, width INTEGER NOT NULL,
  height INTEGER NOT NULL, small BLOB NOT NULL, middle BLOB NOT NULL, large BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS external_images (id TEXT PRIMARY KEY, url TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS medals (id TEXT PRIMARY KEY, name TEXT NOT NULL, icon_image TEXT);
CREATE TABLE IF NOT EXISTS user_medals (
  uid TEXT NOT NULL REFERENCES users(uid), medal_id TEXT NOT NULL REFERENCES medals(id),
  pos INTEGER NOT NULL, PRIMARY KEY(uid, medal_id));
CREATE TABLE IF NOT EXISTS topics (
  id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, description TEXT NOT NULL DEFAULT '',
  icon_image TEXT, recommended INTEGER NOT NULL DEFAULT 0, sort_order INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS topic_follows (
  uid TEXT NOT NULL REFERENCES users(uid), topic_id TEXT NOT NULL REFERENCES topics(id),
  created_at INTEGER NOT NULL, PRIMARY KEY(uid, topic_id));
CREATE TABLE IF NOT EXISTS user_follows (
  follower TEXT NOT NULL REFERENCES users(uid), followee TEXT NOT NULL REFERENCES users(uid),
  created_at INTEGER NOT NULL, PRIMARY KEY(follower, followee));
CREATE TABLE IF NOT EXISTS feeds (
  id TEXT PRIMARY KEY, creator TEXT NOT NULL REFERENCES users(uid), text TEXT, title TEXT,
  type INTEGER NOT NULL DEFAULT 0, tag INTEGER NOT NULL DEFAULT 0,
  media_type INTEGER NOT NULL DEFAULT 0, rich_text TEXT, status INTEGER NOT NULL DEFAULT 0,
  top_bits INTEGER NOT NULL DEFAULT 0, top_at INTEGER, recommended INTEGER NOT NULL DEFAULT 0,
  locked INTEGER NOT NULL DEFAULT 0, forwardable INTEGER NOT NULL DEFAULT 1,
  origin_id TEXT REFERENCES feeds(id), root_id TEXT REFERENCES feeds(id), lat REAL, lon REAL,
  place_name TEXT, place_address TEXT, created_at INTEGER NOT NULL,
  last_reply_at INTEGER NOT NULL, likes_count INTEGER NOT NULL DEFAULT 0,
  comments_count INTEGER NOT NULL DEFAULT 0, forward_count INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS feeds_new ON feeds(created_at, id);
CREATE TABLE IF NOT EXISTS feed_topics (
  feed_id TEXT NOT NULL REFERENCES feeds(id), topic_id TEXT NOT NULL REFERENCES topics(id),
  pos INTEGER NOT NULL, PRIMARY KEY(feed_id, topic_id));
CREATE TABLE IF NOT EXISTS feed_mentions (
  feed_id TEXT NOT NULL REFERENCES feeds(id), uid TEXT NOT NULL REFERENCES users(uid),
  pos INTEGER NOT NULL, PRIMARY KEY(feed_id, uid));
CREATE TABLE IF NOT EXISTS feed_images (
  feed_id TEXT NOT NULL REFERENCES feeds(id), image_id TEXT NOT NULL, pos INTEGER NOT NULL,
  PRIMARY KEY(feed_id, pos));
CREATE TABLE IF NOT EXISTS comments (
  id TEXT PRIMARY KEY, feed_id TEXT NOT NULL REFERENCES feeds(id),
  creator TEXT NOT NULL REFERENCES users(uid), reply_comment_id TEXT, reply_uid TEXT,
  content TEXT NOT NULL, status INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL,
  likes_count INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS comments_feed ON comments(feed_id, created_at, id);
CREATE INDEX IF NOT EXISTS comments_creator ON comments(creator, created_at, id);
CREATE TABLE IF NOT EXISTS comment_images (
  comment_id TEXT NOT NULL REFERENCES comments(id), image_id TEXT NOT NULL, pos INTEGER NOT NULL,
  PRIMARY KEY(comment_id, pos));
CREATE TABLE IF NOT EXISTS feed_likes (
  feed_id TEXT NOT NULL REFERENCES feeds(id), uid TEXT NOT NULL REFERENCES users(uid),
  created_at INTEGER NOT NULL, PRIMARY KEY(feed_id, uid));
CREATE TABLE IF NOT EXISTS comment_likes (
  comment_id TEXT NOT NULL REFERENCES comments(id), uid TEXT NOT NULL REFERENCES users(uid),
  created_at INTEGER NOT NULL, PRIMARY KEY(comment_id, uid));
CREATE TABLE IF NOT EXISTS favourites (
  feed_id TEXT NOT NULL REFERENCES feeds(id), uid TEXT NOT NULL REFERENCES users(uid),
  created_at INTEGER NOT NULL, PRIMARY KEY(feed_id, uid));
CREATE TABLE IF NOT EXISTS reports (
  id INTEGER PRIMARY KEY, reporter TEXT NOT NULL, target_kind TEXT NOT NULL,
  target_id TEXT NOT NULL, created_at INTEGER NOT NULL, state INTEGER NOT NULL DEFAULT 0,
  UNIQUE(reporter, target_kind, target_id));
CREATE INDEX IF NOT EXISTS reports_target ON reports(target_kind, target_id, state);
CREATE TABLE IF NOT EXISTS system_notices (
  id TEXT PRIMARY KEY, creator TEXT NOT NULL REFERENCES users(uid), content TEXT NOT NULL,
  target_uid TEXT, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS read_marks (
  uid TEXT NOT NULL, kind TEXT NOT NULL, read_up_to INTEGER NOT NULL, PRIMARY KEY(uid, kind));
CREATE TABLE IF NOT EXISTS letters (
  id TEXT PRIMARY KEY, uid_low TEXT NOT NULL REFERENCES users(uid),
  uid_high TEXT NOT NULL REFERENCES users(uid), created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL, UNIQUE(uid_low, uid_high));
CREATE TABLE IF NOT EXISTS messages (
  id TEXT PRIMARY KEY, letter_id TEXT NOT NULL REFERENCES letters(id),
  sender TEXT NOT NULL REFERENCES users(uid), content TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS messages_letter ON messages(letter_id, created_at, id);
CREATE TABLE IF NOT EXISTS letter_reads (
  letter_id TEXT NOT NULL REFERENCES letters(id), uid TEXT NOT NULL, read_up_to INTEGER NOT NULL,
  PRIMARY KEY(letter_id, uid));
CREATE TABLE IF NOT EXISTS albums (
  feed_id TEXT PRIMARY KEY REFERENCES feeds(id), uid TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS places (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, address TEXT NOT NULL, lat REAL NOT NULL,
  lon REAL NOT NULL, UNIQUE(name, address));
CREATE INDEX IF NOT EXISTS places_pos ON places(lat, lon);
CREATE TABLE IF NOT EXISTS share_stats (
  feed_id TEXT NOT NULL, platform TEXT NOT NULL, count INTEGER NOT NULL,
  PRIMARY KEY(feed_id, platform));
CREATE TABLE IF NOT EXISTS installs (
  install_id TEXT PRIMARY KEY, template_choice INTEGER NOT NULL DEFAULT 0,
  blocked INTEGER NOT NULL DEFAULT 0);
-- The key a client gave a post it sent: a client that lost the answer asks by it whether the
-- post was made, and a send made again with it answers that post instead of a second one.
CREATE TABLE IF NOT EXISTS feed_sends (
  uid TEXT NOT NULL, send_key TEXT NOT NULL, feed_id TEXT NOT NULL,
  PRIMARY KEY(uid, send_key)) WITHOUT ROWID;
)SQL";

// Version 2: every list walks an index in its own order, so a page reads about a page of rows
// whatever the store holds. Counts are columns kept by triggers in the writing transaction; the
// topic, mention, comment and like links carry the post's time or author for their own
// indexes; the hot lists rank a table of the last 30 days' posts, overall and by topic; nearby
// posts come from an R*Tree and search from a trigram index.
constexpr const char* version_2 = R"SQL(
DROP INDEX IF EXISTS feeds_top;
DROP INDEX IF EXISTS feeds_creator;
DROP INDEX IF EXISTS feeds_pos;
DROP INDEX IF EXISTS feed_topics_topic;
DROP INDEX IF EXISTS feed_mentions_uid;
DROP INDEX IF EXISTS comments_reply;
DROP INDEX IF EXISTS feed_likes_time;
DROP INDEX IF EXISTS user_follows_followee;
DROP INDEX IF EXISTS user_follows_follower;
DROP INDEX IF EXISTS topic_follows_uid;
DROP INDEX IF EXISTS albums_uid;
DROP INDEX IF EXISTS favourites_uid;

CREATE INDEX feeds_creator ON feeds(creator, created_at, id, status);
CREATE INDEX feeds_pinned ON feeds(top_at, id) WHERE top_bits <> 0;
CREATE INDEX feeds_recommended ON feeds(created_at, id) WHERE recommended = 1;
CREATE INDEX comments_reply ON comments(reply_uid, created_at, id);
CREATE INDEX feed_likes_time ON feed_likes(feed_id, created_at, uid);
CREATE INDEX user_follows_fans ON user_follows(followee, created_at, follower);
CREATE INDEX user_follows_followings ON user_follows(follower, created_at, followee);
CREATE INDEX topic_follows_uid ON topic_follows(uid, created_at, topic_id);
CREATE INDEX albums_uid ON albums(uid, created_at, feed_id);
CREATE INDEX favourites_uid ON favourites(uid, created_at, feed_id);

ALTER TABLE users ADD COLUMN feed_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN following_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN fans_count INTEGER NOT NULL DEFAULT 0;
UPDATE users SET
  feed_count = (SELECT count(*) FROM feeds WHERE creator = users.uid AND status < 2),
  following_count = (SELECT count(*) FROM user_follows WHERE follower = users.uid),
  fans_count = (SELECT count(*) FROM user_follows WHERE followee = users.uid);
CREATE TRIGGER users_feed_count_insert AFTER INSERT ON feeds WHEN NEW.status < 2 BEGIN
  UPDATE users SET feed_count = feed_count + 1 WHERE uid = NEW.creator;
END;
CREATE TRIGGER users_feed_count_status AFTER UPDATE OF status ON feeds
WHEN (OLD.status < 2) <> (NEW.status < 2) BEGIN
  UPDATE users SET feed_count = max(feed_count + (CASE WHEN NEW.status < 2 THEN 1 ELSE -1 END), 0)
  WHERE uid = NEW.creator;
END;
CREATE TRIGGER users_follow_count_insert AFTER INSERT ON user_follows BEGIN
  UPDATE users SET following_count = following_count + 1 WHERE uid = NEW.follower;
  UPDATE users SET fans_count = fans_count + 1 WHERE uid = NEW.followee;
END;
CREATE TRIGGER users_follow_count_delete AFTER DELETE ON user_follows BEGIN
  UPDATE users SET following_count = max(following_count - 1, 0) WHERE uid = OLD.follower;
  UPDATE users SET fans_count = max(fans_count - 1, 0) WHERE uid = OLD.followee;
END;

ALTER TABLE feed_topics ADD COLUMN created_at INTEGER NOT NULL DEFAULT 0;
ALTER TABLE feed_topics ADD COLUMN last_reply_at INTEGER NOT NULL DEFAULT 0;
UPDATE feed_topics SET
  created_at = coalesce((SELECT created_at FROM feeds WHERE id = feed_topics.feed_id), 0),
  last_reply_at = coalesce((SELECT last_reply_at FROM feeds WHERE id = feed_topics.feed_id), 0);
CREATE INDEX feed_topics_new ON feed_topics(topic_id, created_at, feed_id);
CREATE INDEX feed_topics_reply ON feed_topics(topic_id, last_reply_at, feed_id);
CREATE TRIGGER feed_topics_times AFTER INSERT ON feed_topics BEGIN
  UPDATE feed_topics SET
    created_at = coalesce((SELECT created_at FROM feeds WHERE id = NEW.feed_id), 0),
    last_reply_at = coalesce((SELECT last_reply_at FROM feeds WHERE id = NEW.feed_id), 0)
  WHERE feed_id = NEW.feed_id AND topic_id = NEW.topic_id;
END;
CREATE TRIGGER feed_topics_reply_time AFTER UPDATE OF last_reply_at ON feeds BEGIN
  UPDATE feed_topics SET last_reply_at = NEW.last_reply_at WHERE feed_id = NEW.id;
END;

ALTER TABLE feed_mentions ADD COLUMN created_at INTEGER NOT NULL DEFAULT 0;
UPDATE feed_mentions SET
  created_at = coalesce((SELECT created_at FROM feeds WHERE id = feed_mentions.feed_id), 0);
CREATE INDEX feed_mentions_uid ON feed_mentions(uid, created_at, feed_id);
CREATE TRIGGER feed_mentions_time AFTER INSERT ON feed_mentions BEGIN
  UPDATE feed_mentions SET
    created_at = coalesce((SELECT created_at FROM feeds WHERE id = NEW.feed_id), 0)
  WHERE feed_id = NEW.feed_id AND uid = NEW.uid;
END;

ALTER TABLE comments ADD COLUMN feed_creator TEXT;
UPDATE comments SET feed_creator = (SELECT creator FROM feeds WHERE id = comments.feed_id);
CREATE INDEX comments_received ON comments(feed_creator, created_at, id);
CREATE TRIGGER comments_feed_creator AFTER INSERT ON comments BEGIN
  UPDATE comments SET feed_creator = (SELECT creator FROM feeds WHERE id = NEW.feed_id)
  WHERE id = NEW.id;
END;

ALTER TABLE feed_likes ADD COLUMN feed_creator TEXT;
UPDATE feed_likes SET feed_creator = (SELECT creator FROM feeds WHERE id = feed_likes.feed_id);
CREATE INDEX feed_likes_received ON feed_likes(feed_creator, created_at, feed_id, uid);
CREATE TRIGGER feed_likes_feed_creator AFTER INSERT ON feed_likes BEGIN
  UPDATE feed_likes SET feed_creator = (SELECT creator FROM feeds WHERE id = NEW.feed_id)
  WHERE feed_id = NEW.feed_id AND uid = NEW.uid;
END;

CREATE TABLE feed_hot (
  feed_id TEXT NOT NULL, topic_id TEXT NOT NULL, created_at INTEGER NOT NULL,
  score INTEGER NOT NULL, PRIMARY KEY(feed_id, topic_id)) WITHOUT ROWID;
CREATE INDEX feed_hot_rank ON feed_hot(topic_id, score, created_at, feed_id);
CREATE INDEX feed_hot_age ON feed_hot(created_at);
INSERT INTO feed_hot
  SELECT f.id, '', f.created_at, f.likes_count + 2 * f.comments_count + 3 * f.forward_count
  FROM feeds f
  WHERE f.status < 2 AND f.created_at >= (SELECT max(created_at) FROM feeds) - 30 * 86400000;
INSERT INTO feed_hot
  SELECT f.id, ft.topic_id, f.created_at,
         f.likes_count + 2 * f.comments_count + 3 * f.forward_count
  FROM feeds f JOIN feed_topics ft ON ft.feed_id = f.id
  WHERE f.status < 2 AND f.created_at >= (SELECT max(created_at) FROM feeds) - 30 * 86400000;
CREATE TRIGGER feed_hot_insert AFTER INSERT ON feeds WHEN NEW.status < 2 BEGIN
  INSERT OR IGNORE INTO feed_hot VALUES (NEW.id, '', NEW.created_at,
    NEW.likes_count + 2 * NEW.comments_count + 3 * NEW.forward_count);
  DELETE FROM feed_hot WHERE created_at < NEW.created_at - 30 * 86400000;
END;
CREATE TRIGGER feed_hot_topic AFTER INSERT ON feed_topics BEGIN
  INSERT OR IGNORE INTO feed_hot
    SELECT f.id, NEW.topic_id, f.created_at,
           f.likes_count + 2 * f.comments_count + 3 * f.forward_count
    FROM feeds f WHERE f.id = NEW.feed_id AND f.status < 2;
END;
CREATE TRIGGER feed_hot_score AFTER UPDATE OF likes_count, comments_count, forward_count ON feeds
BEGIN
  UPDATE feed_hot SET score = NEW.likes_count + 2 * NEW.comments_count + 3 * NEW.forward_count
  WHERE feed_id = NEW.id;
END;
CREATE TRIGGER feed_hot_deleted AFTER UPDATE OF status ON feeds WHEN NEW.status >= 2 BEGIN
  DELETE FROM feed_hot WHERE feed_id = NEW.id;
END;

CREATE VIRTUAL TABLE feed_places USING rtree(
  id, min_lat, max_lat, min_lon, max_lon, +feed_id, +lat, +lon);
INSERT INTO feed_places
  SELECT rowid, lat, lat, lon, lon, id, lat, lon FROM feeds
  WHERE status < 2 AND lat IS NOT NULL AND lon IS NOT NULL;
CREATE TRIGGER feed_places_insert AFTER INSERT ON feeds
WHEN NEW.status < 2 AND NEW.lat IS NOT NULL AND NEW.lon IS NOT NULL BEGIN
  INSERT INTO feed_places VALUES (NEW.rowid, NEW.lat, NEW.lat, NEW.lon, NEW.lon, NEW.id, NEW.lat,
                                  NEW.lon);
END;
CREATE TRIGGER feed_places_deleted AFTER UPDATE OF status ON feeds WHEN NEW.status >= 2 BEGIN
  DELETE FROM feed_places WHERE id = NEW.rowid;
END;

CREATE VIRTUAL TABLE feed_search USING fts5(body, feed_id UNINDEXED, tokenize = 'trigram');
INSERT INTO feed_search(rowid, body, feed_id)
  SELECT rowid, coalesce(text, '') || char(10) || coalesce(title, ''), id FROM feeds
  WHERE status < 2;
CREATE TRIGGER feed_search_insert AFTER INSERT ON feeds WHEN NEW.status < 2 BEGIN
  INSERT INTO feed_search(rowid, body, feed_id)
    VALUES (NEW.rowid, coalesce(NEW.text, '') || char(10) || coalesce(NEW.title, ''), NEW.id);
END;
CREATE TRIGGER feed_search_deleted AFTER UPDATE OF status ON feeds WHEN NEW.status >= 2 BEGIN
  DELETE FROM feed_search WHERE rowid = NEW.rowid;
END;
)SQL";

// Version 3: a topic's recommended and pinned posts are walked on the topic's links, which
// carry the post's mark and pin time for their own indexes. A topic's active users are ranked
// by counts kept as posts and comments arrive: each post in the topic and each comment on one
// is an entry of `topic_activity` at its time, counted for its author in `topic_active_users`;
// entries leave when they are older than 30 days than a new one or the list's reader's clock.
constexpr const char* version_3 = R"SQL(
ALTER TABLE feed_topics ADD COLUMN recommended INTEGER NOT NULL DEFAULT 0;
ALTER TABLE feed_topics ADD COLUMN top_at INTEGER;
UPDATE feed_topics SET
  recommended = coalesce((SELECT recommended FROM feeds WHERE id = feed_topics.feed_id), 0),
  top_at = (SELECT CASE WHEN top_bits & 4 THEN top_at END FROM feeds
            WHERE id = feed_topics.feed_id);
CREATE INDEX feed_topics_recommended ON feed_topics(topic_id, created_at, feed_id)
  WHERE recommended = 1;
CREATE INDEX feed_topics_pinned ON feed_topics(topic_id, top_at, feed_id) WHERE top_at IS NOT NULL;
DROP TRIGGER feed_topics_times;
CREATE TRIGGER feed_topics_copies AFTER INSERT ON feed_topics BEGIN
  UPDATE feed_topics SET
    (created_at, last_reply_at, recommended, top_at) = (
      SELECT created_at, last_reply_at, recommended, CASE WHEN top_bits & 4 THEN top_at END
      FROM feeds WHERE id = NEW.feed_id)
  WHERE feed_id = NEW.feed_id AND topic_id = NEW.topic_id AND
        EXISTS (SELECT 1 FROM feeds WHERE id = NEW.feed_id);
END;
CREATE TRIGGER feed_topics_marks AFTER UPDATE OF recommended, top_bits, top_at ON feeds BEGIN
  UPDATE feed_topics SET
    recommended = NEW.recommended,
    top_at = CASE WHEN NEW.top_bits & 4 THEN NEW.top_at END
  WHERE feed_id = NEW.id;
END;

CREATE TABLE topic_activity (
  topic_id TEXT NOT NULL, uid TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX topic_activity_age ON topic_activity(at);
CREATE TABLE topic_active_users (
  topic_id TEXT NOT NULL, uid TEXT NOT NULL, n INTEGER NOT NULL, PRIMARY KEY(topic_id, uid))
  WITHOUT ROWID;
CREATE INDEX topic_active_rank ON topic_active_users(topic_id, n DESC, uid);
CREATE TRIGGER topic_activity_insert AFTER INSERT ON topic_activity BEGIN
  INSERT INTO topic_active_users VALUES (NEW.topic_id, NEW.uid, 1)
    ON CONFLICT(topic_id, uid) DO UPDATE SET n = n + 1;
  DELETE FROM topic_activity WHERE at < NEW.at - 30 * 86400000;
END;
CREATE TRIGGER topic_activity_delete AFTER DELETE ON topic_activity BEGIN
  UPDATE topic_active_users SET n = n - 1 WHERE topic_id = OLD.topic_id AND uid = OLD.uid;
  DELETE FROM topic_active_users WHERE topic_id = OLD.topic_id AND uid = OLD.uid AND n <= 0;
END;
CREATE TRIGGER topic_activity_post AFTER INSERT ON feed_topics BEGIN
  INSERT INTO topic_activity
    SELECT NEW.topic_id, creator, created_at FROM feeds WHERE id = NEW.feed_id
    UNION ALL
    SELECT NEW.topic_id, creator, created_at FROM comments WHERE feed_id = NEW.feed_id;
END;
CREATE TRIGGER topic_activity_comment AFTER INSERT ON comments BEGIN
  INSERT INTO topic_activity
    SELECT topic_id, NEW.creator, NEW.created_at FROM feed_topics WHERE feed_id = NEW.feed_id;
END;
INSERT INTO topic_activity
  SELECT ft.topic_id, f.creator, f.created_at FROM feed_topics ft JOIN feeds f ON f.id = ft.feed_id
  WHERE f.created_at >= (SELECT max(created_at) FROM feeds) - 30 * 86400000
  UNION ALL
  SELECT ft.topic_id, c.creator, c.created_at FROM feed_topics ft
  JOIN comments c ON c.feed_id = ft.feed_id
  WHERE c.created_at >= (SELECT max(created_at) FROM feeds) - 30 * 86400000;
)SQL";

// Version 4: a person's conversations and notices are walked on indexes of their own, newest
// first, and what each side of a conversation has not read is a count kept on the letter as
// messages arrive and reads are marked, exactly the messages after that side's read mark.
constexpr const char* version_4 = R"SQL(
CREATE INDEX letters_low ON letters(uid_low, updated_at, id);
CREATE INDEX letters_high ON letters(uid_high, updated_at, id);
CREATE INDEX system_notices_target ON system_notices(target_uid, created_at, id);

ALTER TABLE letters ADD COLUMN unread_low INTEGER NOT NULL DEFAULT 0;
ALTER TABLE letters ADD COLUMN unread_high INTEGER NOT NULL DEFAULT 0;
UPDATE letters SET
  unread_low = (SELECT count(*) FROM messages m WHERE m.letter_id = letters.id AND
                m.sender <> letters.uid_low AND m.created_at > coalesce(
                  (SELECT read_up_to FROM letter_reads r WHERE r.letter_id = letters.id AND
                   r.uid = letters.uid_low), 0)),
  unread_high = (SELECT count(*) FROM messages m WHERE m.letter_id = letters.id AND
                 m.sender <> letters.uid_high AND m.created_at > coalesce(
                   (SELECT read_up_to FROM letter_reads r WHERE r.letter_id = letters.id AND
                    r.uid = letters.uid_high), 0));
CREATE TRIGGER letters_unread_message AFTER INSERT ON messages BEGIN
  UPDATE letters SET
    unread_low = unread_low + (NEW.sender <> uid_low AND NEW.created_at > coalesce(
      (SELECT read_up_to FROM letter_reads WHERE letter_id = NEW.letter_id AND uid = uid_low), 0)),
    unread_high = unread_high + (NEW.sender <> uid_high AND NEW.created_at > coalesce(
      (SELECT read_up_to FROM letter_reads WHERE letter_id = NEW.letter_id AND uid = uid_high), 0))
  WHERE id = NEW.letter_id;
END;
CREATE TRIGGER letters_unread_read_insert AFTER INSERT ON letter_reads BEGIN
  UPDATE letters SET
    unread_low = CASE WHEN uid_low = NEW.uid THEN (
      SELECT count(*) FROM messages WHERE letter_id = NEW.letter_id AND sender <> NEW.uid AND
      created_at > NEW.read_up_to) ELSE unread_low END,
    unread_high = CASE WHEN uid_high = NEW.uid THEN (
      SELECT count(*) FROM messages WHERE letter_id = NEW.letter_id AND sender <> NEW.uid AND
      created_at > NEW.read_up_to) ELSE unread_high END
  WHERE id = NEW.letter_id;
END;
CREATE TRIGGER letters_unread_read_update AFTER UPDATE OF read_up_to ON letter_reads BEGIN
  UPDATE letters SET
    unread_low = CASE WHEN uid_low = NEW.uid THEN (
      SELECT count(*) FROM messages WHERE letter_id = NEW.letter_id AND sender <> NEW.uid AND
      created_at > NEW.read_up_to) ELSE unread_low END,
    unread_high = CASE WHEN uid_high = NEW.uid THEN (
      SELECT count(*) FROM messages WHERE letter_id = NEW.letter_id AND sender <> NEW.uid AND
      created_at > NEW.read_up_to) ELSE unread_high END
  WHERE id = NEW.letter_id;
END;
)SQL";

// Version 5: search matches what a reader sees of a post. `feed_search_texts` gives it for every
// post: the text and the title, except that a structured post (spaces and tabs, then "json:"
// and an object of a kind the feed draws) shows as its card does, the heading and title joined
// by ":", then each block's name and text, never the object's member names and game-data keys.
// A text that does not parse as an object shows as it stands. The index is rebuilt from it once.
constexpr const char* version_5 = R"SQL(
CREATE VIEW feed_search_texts AS
SELECT rowid AS feed_rowid, id, created_at, status,
  CASE WHEN substr(ltrim(text, ' ' || char(9)), 1, 7) = 'json:{"' AND
            json_valid(substr(ltrim(text, ' ' || char(9)), 6))
  THEN CASE WHEN json_extract(substr(ltrim(text, ' ' || char(9)), 6), '$.type_key') IN
                 ('globe_share_item', 'globe_share_skill', 'globe_share_rune', 'globe_share_team')
       THEN coalesce(json_extract(substr(ltrim(text, ' ' || char(9)), 6), '$.title_pre'), '') ||
            ':' || coalesce(json_extract(substr(ltrim(text, ' ' || char(9)), 6), '$.title'), '') ||
            coalesce((SELECT group_concat(
                        char(10) || coalesce(json_extract(block.value, '$.name'), '') ||
                        char(10) || coalesce(json_extract(block.value, '$.des'), ''), '')
                      FROM json_each(substr(ltrim(text, ' ' || char(9)), 6), '$.blocks') block
                      WHERE block.type = 'object'), '')
       ELSE '' END
  ELSE coalesce(text, '') END || char(10) || coalesce(title, '') AS body
FROM feeds;

DROP TRIGGER feed_search_insert;
CREATE TRIGGER feed_search_insert AFTER INSERT ON feeds WHEN NEW.status < 2 BEGIN
  INSERT INTO feed_search(rowid, body, feed_id)
    SELECT feed_rowid, body, id FROM feed_search_texts WHERE feed_rowid = NEW.rowid;
END;
DELETE FROM feed_search;
INSERT INTO feed_search(rowid, body, feed_id)
  SELECT feed_rowid, body, id FROM feed_search_texts WHERE status < 2;
)SQL";

// Version 6: a topic link is written again from its post only when the writer did not give it
// the post's time and marks already. The backend's own posts give them, and rewriting the link
// moved it in each of its four indexes for nothing, in every post's transaction.
constexpr const char* version_6 = R"SQL(
DROP TRIGGER feed_topics_copies;
CREATE TRIGGER feed_topics_copies AFTER INSERT ON feed_topics
WHEN EXISTS (
  SELECT 1 FROM feeds WHERE id = NEW.feed_id AND (
    created_at IS NOT NEW.created_at OR last_reply_at IS NOT NEW.last_reply_at OR
    recommended IS NOT NEW.recommended OR
    (CASE WHEN top_bits & 4 THEN top_at END) IS NOT NEW.top_at))
BEGIN
  UPDATE feed_topics SET
    (created_at, last_reply_at, recommended, top_at) = (
      SELECT created_at, last_reply_at, recommended, CASE WHEN top_bits & 4 THEN top_at END
      FROM feeds WHERE id = NEW.feed_id)
  WHERE feed_id = NEW.feed_id AND topic_id = NEW.topic_id;
END;
)SQL";

// Each entry takes a store from the version before it to its own: migrations[0] makes 2.
constexpr const char* migrations[] = {version_2, version_3, version_4, version_5, version_6};

// A store without the key predates versions: it has the first version's tables. -1 when the
// value is not a number.
int stored_version(CommunityDatabase& db) {
    // Runs after base, so the meta table exists even in a store made before versions were
    // recorded.
    auto row = db.query_one("SELECT value FROM meta WHERE key = 'schema_version'");
    // Anything but an object with a text value counts as version 1, the pre-version layout that
    // base describes.
    if (!row.is_object() || !row["value"].is_string())
        return 1;
    // migrate writes the version as decimal text through std::to_string, and this parses it back.
    const auto text = row["value"].get<std::string>();
    // -1 is the unusable marker that migrate turns away, since its check rejects anything below 1.
    int version = -1;
    // std::from_chars reads base-10 digits with an optional leading minus, but no leading spaces
    // or plus sign.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    // The whole text must be consumed. "5" gives 5, while "5 " stops before the space and "v5"
    // fails at the first character, so both become -1. A stored "0" parses cleanly but is still
    // refused by migrate.
    return error == std::errc() && end == text.data() + text.size() ? version : -1;
}

}  // namespace

// Returns false when base or any step fails, or when the stored version is unusable: below 1
// (including the -1 from unparseable text) or above this code's version, which it has no scripts
// to reach. Returns true after running only base when the store is already current.
bool CommunityBackendSchema::migrate(CommunityDatabase& db) {
    // Base goes first on every open. Because every statement in it is CREATE ... IF NOT EXISTS, it
    // changes nothing in a store that already has those objects, and it makes sure meta exists for
    // stored_version. A store created here from nothing has base tables only and no schema_version
    // key, so it reads as version 1 and then runs every migration.
    if (!db.exec_script(base))
        return false;
    // Read after base and before any step, so the loop starts exactly one past the layout the
    // store has.
    const int from = stored_version(db);
    // Checked before any step runs, so a refused store gets no changes beyond base's creates.
    if (from < 1 || from > version)
        return false;
    // A current store skips the transaction entirely, so an ordinary open costs only base's no-op
    // creates and one read of meta.
    if (from == version)
        return true;
    // The steps and the version write share one db.transaction call, and migrate returns its
    // result. The lambda returns false at the first failing step, before any later step and before
    // the version is recorded, so the stored version never claims a step that did not succeed. The
    // scripts fill derived tables from rows already present: version 2 does this for user counts,
    // link times, feed_hot, feed_places and feed_search. Version 3 creates topic_activity_insert
    // before its own backfill INSERT, so that backfill fills topic_active_users through the
    // trigger.
    return db.transaction([&] {
        // Steps run from one past the stored version up to the target, in order. Example: a store
        // at 3 with a target of 6 runs steps 4, 5 and 6, that is migrations[2], [3] and [4]. A
        // pre-version store at 1 starts at step 2, which is migrations[0].
        for (int step = from + 1; step <= version; ++step) {
            // The index is step - 2 because migrations[0] makes version 2. Each script must run
            // exactly once and in this order. They use plain CREATE INDEX, CREATE TABLE, CREATE
            // TRIGGER and ALTER TABLE ADD COLUMN, which fail when the object already exists. They
            // also build on one another: version 3 drops feed_topics_times and version 5 drops
            // feed_search_insert, both made by version 2, and version 6 drops the
            // feed_topics_copies trigger that version 3 made.
            if (!db.exec_script(migrations[step - 2]))
                return false;
        }
        // INSERT OR REPLACE covers both a store with no key yet and one holding an older value,
        // because key is meta's primary key. The value written is the target version, which equals
        // the last step once the loop ends. It is decimal text, the form stored_version reads
        // back.
        return db.run("INSERT OR REPLACE INTO meta(key, value) VALUES('schema_version', ?)",
                      {std::to_string(version)});
    });
}
