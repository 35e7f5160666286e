#include "services/community/backend/CommunityBackendSchema.h"

#include "services/community/CommunityDatabase.h"

namespace {

// Times are epoch milliseconds. Link tables key on both ends. Every list the client asks for
// walks an index in its own order, so a page reads pageSize + 1 rows.
constexpr const char* schema = R"SQL(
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
CREATE INDEX IF NOT EXISTS topic_follows_uid ON topic_follows(uid, created_at);
CREATE TABLE IF NOT EXISTS user_follows (
  follower TEXT NOT NULL REFERENCES users(uid), followee TEXT NOT NULL REFERENCES users(uid),
  created_at INTEGER NOT NULL, PRIMARY KEY(follower, followee));
CREATE INDEX IF NOT EXISTS user_follows_followee ON user_follows(followee, created_at);
CREATE INDEX IF NOT EXISTS user_follows_follower ON user_follows(follower, created_at);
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
CREATE INDEX IF NOT EXISTS feeds_creator ON feeds(creator, created_at, id);
CREATE INDEX IF NOT EXISTS feeds_top ON feeds(top_bits, top_at);
CREATE INDEX IF NOT EXISTS feeds_pos ON feeds(lat, lon);
CREATE TABLE IF NOT EXISTS feed_topics (
  feed_id TEXT NOT NULL REFERENCES feeds(id), topic_id TEXT NOT NULL REFERENCES topics(id),
  pos INTEGER NOT NULL, PRIMARY KEY(feed_id, topic_id));
CREATE INDEX IF NOT EXISTS feed_topics_topic ON feed_topics(topic_id, feed_id);
CREATE TABLE IF NOT EXISTS feed_mentions (
  feed_id TEXT NOT NULL REFERENCES feeds(id), uid TEXT NOT NULL REFERENCES users(uid),
  pos INTEGER NOT NULL, PRIMARY KEY(feed_id, uid));
CREATE INDEX IF NOT EXISTS feed_mentions_uid ON feed_mentions(uid);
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
CREATE INDEX IF NOT EXISTS comments_reply ON comments(reply_uid, created_at);
CREATE TABLE IF NOT EXISTS comment_images (
  comment_id TEXT NOT NULL REFERENCES comments(id), image_id TEXT NOT NULL, pos INTEGER NOT NULL,
  PRIMARY KEY(comment_id, pos));
CREATE TABLE IF NOT EXISTS feed_likes (
  feed_id TEXT NOT NULL REFERENCES feeds(id), uid TEXT NOT NULL REFERENCES users(uid),
  created_at INTEGER NOT NULL, PRIMARY KEY(feed_id, uid));
CREATE INDEX IF NOT EXISTS feed_likes_time ON feed_likes(feed_id, created_at);
CREATE TABLE IF NOT EXISTS comment_likes (
  comment_id TEXT NOT NULL REFERENCES comments(id), uid TEXT NOT NULL REFERENCES users(uid),
  created_at INTEGER NOT NULL, PRIMARY KEY(comment_id, uid));
CREATE TABLE IF NOT EXISTS favourites (
  feed_id TEXT NOT NULL REFERENCES feeds(id), uid TEXT NOT NULL REFERENCES users(uid),
  created_at INTEGER NOT NULL, PRIMARY KEY(feed_id, uid));
CREATE INDEX IF NOT EXISTS favourites_uid ON favourites(uid, created_at);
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
CREATE INDEX IF NOT EXISTS albums_uid ON albums(uid, created_at);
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
)SQL";

}  // namespace

bool CommunityBackendSchema::create(CommunityDatabase& db) {
    return db.exec_script(schema) &&
           db.run("INSERT OR REPLACE INTO meta(key, value) VALUES('schema_version', ?)",
                  {std::to_string(version)});
}
