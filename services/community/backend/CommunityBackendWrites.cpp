/*
 * Runs the community backend's write calls: posts, forwards, comments, likes, favourites, deletes,
 * reports, follows, profile edits, the topic list and private letters. Each public method reads
 * call.args, turns bad input into a failure Outcome with a numeric code, and only then writes
 * through call.db. The writes run inside call.db.transaction wherever a row and its links or
 * counters must change together. toggle serves likes, favourites and follows, and insert_feed
 * serves both new posts and forwards. Replies are built by Records from the stored rows, and
 * post_feed's send keys let a repeated send return the post it made the first time.
 */
#include "services/community/backend/CommunityBackendWrites.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/backend/CommunityBackendAuth.h"
#include "services/community/backend/CommunityBackendConfig.h"
#include "services/community/backend/CommunityBackendRecords.h"
#include "services/community/backend/CommunityBackendRow.h"
#include "services/community/common/CommunityDatabase.h"
#include "services/community/common/CommunityTextLimit.h"

using nlohmann::json;
using Row = CommunityBackendRow;
using Args = CommunityBackendArgs;
using Outcome = CommunityBackendOutcome;
using Records = CommunityBackendRecords;

namespace {

// Limits checked before any write: images per post or comment, characters in a title and a place
// name, favourites per user, and how many open reports on one target stop further ones.
constexpr int max_images = 9;
constexpr size_t max_title = 100;
constexpr size_t max_place_name = 100;
constexpr int max_favourites = 50;
constexpr int open_reports_for_review = 3;
// Structured posts ("json:" + object) are mostly keys and markup, so they may run longer.
constexpr int structured_factor = 4;

// Code 90001 carries the database's last error text, so it is built right after the call that
// failed.
Outcome store_failure(CommunityBackendCall& call) {
    return Outcome::fail(90001, "store failure: " + call.db.last_error());
}

bool user_exists(CommunityBackendCall& call, const std::string& uid) {
    return !call.db.query_one("SELECT 1 AS f FROM users WHERE uid = ?", {uid}).is_null();
}

// rights is a bit set. Bit 1 lets the viewer delete other people's posts and comments, and bit 2
// lets them post bulletins (type 1).
int64_t rights_of(CommunityBackendCall& call) {
    return Row::integer(call.db.query_one("SELECT rights FROM users WHERE uid = ?", {call.viewer}),
                        "rights");
}

// The post `id`, or a failure: 20002 unknown, 20001 deleted.
std::pair<json, Outcome> live_feed_of(CommunityBackendCall& call,
                                      const std::optional<std::string>& id) {
    json row = id ? call.db.query_one("SELECT * FROM feeds WHERE id = ?", {*id}) : json();
    if (row.is_null())
        return {nullptr, Outcome::fail(20002, "no such post")};
    // Status 2 or more counts as deleted: delete_feed sets 2 when the creator deletes and 3 when a
    // moderator does.
    if (Row::integer(row, "status") >= 2)
        return {nullptr, Outcome::fail(20001, "post deleted")};
    return {row, Outcome::ok()};
}

// The post named by args[key], or a failure as live_feed_of's.
std::pair<json, Outcome> live_feed(CommunityBackendCall& call, const char* key = "feed_id") {
    return live_feed_of(call, Args::id(call.args, key));
}

std::pair<json, Outcome> live_comment(CommunityBackendCall& call) {
    auto id = Args::id(call.args, "comment_id");
    json row = id ? call.db.query_one("SELECT * FROM comments WHERE id = ?", {*id}) : json();
    // Unknown and deleted comments share code 20014.
    if (row.is_null() || Row::integer(row, "status") >= 2)
        return {nullptr, Outcome::fail(20014, "comment is unavailable")};
    return {row, Outcome::ok()};
}

// Each image must already be in images and owned by the viewer. Another user's upload fails the
// same way as an unknown id.
bool images_exist(CommunityBackendCall& call, const std::vector<std::string>& images) {
    for (const auto& image : images) {
        if (call.db
                .query_one("SELECT 1 AS f FROM images WHERE id = ? AND owner_uid = ?",
                           {image, call.viewer})
                .is_null())
            return false;
    }
    return true;
}

// The post the viewer sent with the key; "" for none.
std::string sent_feed_id(CommunityBackendCall& call, const std::string& send_key) {
    return Row::text(
        call.db.query_one("SELECT feed_id FROM feed_sends WHERE uid = ? AND send_key = ?",
                          {call.viewer, send_key}),
        "feed_id");
}

// What insert_feed stored: the post's row and its links, enough for the reply's record.
struct StoredFeed {
    json row;
    Records::FeedLinks links;
};

// Stores the post's text, place, topics, mentions and images into `stored`; false on a store
// failure. A topic or user named twice is linked once.
bool insert_feed(CommunityBackendCall& call,
                 const std::string& id,
                 const json& origin,
                 const std::vector<std::string>& topics,
                 const std::vector<std::string>& mentions,
                 const std::vector<std::string>& images,
                 StoredFeed& stored) {
    auto text = Args::text(call.args, "text");
    auto title = Args::text(call.args, "title");
    auto lat = Args::number(call.args, "lat");
    auto lon = Args::number(call.args, "lon");
    // A place is kept only when both coordinates are given and in range. Otherwise lat, lon and
    // place_name are all stored as null, so lat 95 drops a given place name too.
    const bool placed = lat && lon && std::abs(*lat) <= 90 && std::abs(*lon) <= 180;
    std::string origin_id = Row::text(origin, "id");
    // A new post has a null origin and so gets null origin and root. Forwarding post A, which has
    // no root, gives root A. Forwarding B, a forward of A, gives origin B and root A.
    std::string root_id = Row::text(origin, "root_id");
    if (root_id.empty())
        root_id = origin_id;
    auto nullable = [](const std::string& s) {
        return s.empty() ? SqlValue(nullptr) : SqlValue(s);
    };
    // type is stored as 1 only for exactly 1. Any other number becomes 0.
    if (!call.db.run(
            "INSERT INTO feeds(id, creator, text, title, type, lat, lon, place_name, origin_id, "
            "root_id, created_at, last_reply_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, call.viewer, text ? SqlValue(*text) : SqlValue(nullptr),
             title ? SqlValue(*title) : SqlValue(nullptr),
             Args::integer(call.args, "type").value_or(0) == 1 ? int64_t{1} : int64_t{0},
             placed ? SqlValue(*lat) : SqlValue(nullptr),
             placed ? SqlValue(*lon) : SqlValue(nullptr),
             placed ? SqlValue(Args::text(call.args, "place_name").value_or(""))
                    : SqlValue(nullptr),
             nullable(origin_id), nullable(root_id), call.now, call.now}))
        return false;
    // Read where the insert left it: the page is still in the cache.
    stored.row = call.db.query_one("SELECT * FROM feeds WHERE id = ?", {id});
    if (stored.row.is_null())
        return false;
    // The links carry the post's time for their indexes. The store's triggers copy it for any
    // writer; written here already, the link lands at its place in those indexes at once
    // instead of first at the start of them.
    int64_t pos = 0;
    // pos advances on every listed topic, including ignored duplicates, so positions can skip.
    // Topics [t1, t1, t2] give t1 at 0 and t2 at 2.
    for (const auto& topic : topics) {
        if (!call.db.run("INSERT OR IGNORE INTO feed_topics(feed_id, topic_id, pos, created_at, "
                         "last_reply_at) VALUES(?, ?, ?, ?, ?)",
                         {id, topic, pos++, call.now, call.now}))
            return false;
        // changes() tells whether INSERT OR IGNORE added a row, so the reply lists each topic
        // once.
        if (call.db.changes() > 0)
            stored.links.topics.push_back(topic);
    }
    pos = 0;
    for (const auto& uid : mentions) {
        if (!call.db.run("INSERT OR IGNORE INTO feed_mentions(feed_id, uid, pos, created_at) "
                         "VALUES(?, ?, ?, ?)",
                         {id, uid, pos++, call.now}))
            return false;
        if (call.db.changes() > 0)
            stored.links.mentions.push_back(uid);
    }
    pos = 0;
    for (const auto& image : images) {
        if (!call.db.run("INSERT INTO feed_images(feed_id, image_id, pos) VALUES(?, ?, ?)",
                         {id, image, pos++}))
            return false;
    }
    // Images are linked with a plain INSERT, and the reply lists them as given.
    stored.links.images = images;
    // A post with images also gets an albums row for the viewer.
    if (!images.empty() &&
        !call.db.run("INSERT INTO albums(feed_id, uid, created_at) VALUES(?, ?, ?)",
                     {id, call.viewer, call.now}))
        return false;
    return true;
}

// Whether a text keeps its field's limit: at most `limit` composed characters, none of them
// outsized, in bounded bytes. The bounds come first: they are cheap, and counting a text that
// breaks them is not.
bool within(const std::string& text, size_t limit) {
    return CommunityTextLimit::holds(text, limit) && lx::Text::composed_count(text) <= limit;
}

// Checks shared by new posts and forwards: text length, title, mentions and images.
std::optional<Outcome> check_post(CommunityBackendCall& call,
                                  bool needs_content,
                                  const std::vector<std::string>& mentions,
                                  const std::vector<std::string>& images) {
    auto text = Args::text(call.args, "text");
    // Absent or null text counts as empty. Text present but unreadable as UTF-8 is refused rather
    // than emptied.
    if (call.args.contains("text") && !call.args["text"].is_null() && !text)
        return Outcome::fail(20008, "text is not UTF-8");
    const std::string body = text.value_or("");
    int limit = call.config.max_feed_length;
    // With max_feed_length 500, a text starting with "json:" may hold 2000 characters. A negative
    // limit is clamped to 0, which allows only an empty text.
    if (body.rfind("json:", 0) == 0)
        limit *= structured_factor;
    // needs_content is true only for new posts, which need text or images. Forwards may be empty.
    if (!within(body, static_cast<size_t>(std::max(limit, 0))) ||
        (needs_content && body.empty() && images.empty()))
        return Outcome::fail(20008, "post length");
    if (!within(Args::text(call.args, "title").value_or(""), max_title))
        return Outcome::fail(20013, "title too long");
    if (!within(Args::text(call.args, "place_name").value_or(""), max_place_name))
        return Outcome::fail(20008, "place name length");
    // The count is checked first, so the per-image lookups run for at most max_images ids.
    if (static_cast<int>(images.size()) > max_images || !images_exist(call, images))
        return Outcome::fail(50002, "image missing");
    for (const auto& uid : mentions) {
        if (!user_exists(call, uid))
            return Outcome::fail(10002, "mentioned user does not exist");
    }
    return std::nullopt;
}

// A new post is on the disk before it is answered: the client drops its unsent copy on the
// answer, so a power cut after it must not take the post back.
Outcome new_post_reply(CommunityBackendCall& call, const StoredFeed& stored) {
    call.durable_at_once = true;
    return Outcome::ok(
        {{"items", json::array({Records::new_feed(call, stored.row, stored.links)})}});
}

Outcome report_target(CommunityBackendCall& call,
                      const char* kind,
                      const std::string& target,
                      const std::string& owner) {
    json owner_row = call.db.query_one("SELECT atype FROM users WHERE uid = ?", {owner});
    // Nobody may report themselves or their own content, and an owner with atype 3 cannot be
    // reported at all. For a user report the owner is the user.
    if (owner == call.viewer || Row::integer(owner_row, "atype") == 3)
        return Outcome::fail(40001, "report invalid");
    const std::string target_kind(kind);
    // Each reporter may report a target once.
    if (!call.db
             .query_one("SELECT 1 AS f FROM reports WHERE reporter = ? AND target_kind = ? AND "
                        "target_id = ?",
                        {call.viewer, target_kind, target})
             .is_null())
        return Outcome::fail(40004, "already reported");
    json open = call.db.query_one(
        "SELECT count(*) AS n FROM reports WHERE target_kind = ? AND "
        "target_id = ? AND state = 0",
        {target_kind, target});
    // Once three reports on a target are open (state 0), new ones are refused and not stored.
    if (Row::integer(open, "n") >= open_reports_for_review)
        return Outcome::fail(40002, "target already under review");
    if (!call.db.run("INSERT INTO reports(reporter, target_kind, target_id, created_at) "
                     "VALUES(?, ?, ?, ?)",
                     {call.viewer, target_kind, target, call.now}))
        return store_failure(call);
    return Outcome::ok();
}

// Adds or removes the link row between the viewer and a target, and moves the target's counter
// with it. The row's columns are (target, viewer, time), or (viewer, target, time) for follows.
// Nothing on a store failure, else whether the row changed (false: already there, or gone).
enum class Order { TargetFirst, ViewerFirst };

// The link row and the counter change in one transaction, so they cannot disagree. The counter
// moves only when the row really changed, so a repeated like or undo leaves it alone.
std::optional<bool> toggle(CommunityBackendCall& call,
                           bool on,
                           const char* insert_sql,
                           const char* delete_sql,
                           const char* count_sql,
                           const std::string& target,
                           Order order = Order::TargetFirst) {
    SqlParams link = order == Order::TargetFirst ? SqlParams{target, call.viewer}
                                                 : SqlParams{call.viewer, target};
    // Only the insert statements have a third placeholder, for the link's time.
    if (on)
        link.push_back(call.now);
    bool changed = false;
    const bool stored = call.db.transaction([&] {
        if (!call.db.run(on ? insert_sql : delete_sql, link))
            return false;
        changed = call.db.changes() > 0;
        // count_sql receives +1 or -1 and the target. A null count_sql (favourites, follows) skips
        // it.
        return !changed || !count_sql ||
               call.db.run(count_sql, {on ? int64_t{1} : int64_t{-1}, target});
    });
    if (!stored)
        return std::nullopt;
    return changed;
}

// A like or its undo: 20003 for a like already given, 20012 for one already taken back.
Outcome like(CommunityBackendCall& call,
             const std::string& target,
             const char* insert_sql,
             const char* delete_sql,
             const char* count_sql) {
    // A missing "like" flag means like, and false means undo.
    const bool on = Args::flag(call.args, "like").value_or(true);
    auto changed = toggle(call, on, insert_sql, delete_sql, count_sql, target);
    if (!changed)
        return store_failure(call);
    if (!*changed)
        return on ? Outcome::fail(20003, "already liked")
                  : Outcome::fail(20012, "like already cancelled");
    return Outcome::ok();
}

}  // namespace

Outcome CommunityBackendWrites::post_feed(CommunityBackendCall& call) {
    auto topics = Args::ids(call.args, "topics");
    auto mentions = Args::ids(call.args, "mentions");
    auto images = Args::ids(call.args, "images");
    const auto send_key = Args::id(call.args, "send_key");
    // An absent send_key is allowed, but one that is present and not a valid id is refused.
    if (!topics || !mentions || !images || (call.args.contains("send_key") && !send_key))
        return Outcome::fail(90001, "malformed ids");
    // Sending again with a used key returns the earlier post instead of making a second one.
    if (send_key) {
        const std::string made = sent_feed_id(call, *send_key);
        if (!made.empty()) {
            // The post made then, deleted since, answers as it does to any call: a send made
            // again posts nothing in its place.
            if (auto gone = live_feed_of(call, made).second; gone.failed())
                return gone;
            // Durable again before the answer: the first answer may have been a failed sync.
            call.durable_at_once = true;
            return Outcome::ok({{"items", json::array({Records::feed(call, made)})}});
        }
    }
    if (auto failure = check_post(call, true, *mentions, *images))
        return *failure;
    // Built now, the topics' records are the reply's too.
    for (const auto& topic : *topics) {
        // One unknown topic refuses the whole post before anything is written.
        if (Records::topic(call, topic).is_null())
            return Outcome::fail(30002, "no such topic");
    }
    // Bulletins (type 1) need rights bit 2.
    if (Args::integer(call.args, "type").value_or(0) == 1 && !(rights_of(call) & 2))
        return Outcome::fail(10004, "no bulletin right");
    const std::string id = Args::new_ordered_id(call.now);
    StoredFeed stored;
    // The send key is recorded in the same transaction as its post. A key therefore never points
    // at a post that was not stored.
    if (!call.db.transaction([&] {
            return insert_feed(call, id, nullptr, *topics, *mentions, *images, stored) &&
                   (!send_key ||
                    call.db.run("INSERT INTO feed_sends(uid, send_key, feed_id) VALUES(?, ?, ?)",
                                {call.viewer, *send_key, id}));
        }))
        return store_failure(call);
    return new_post_reply(call, stored);
}

// Tells a client whether a send key has already made a post, with null when it has not. It does
// not check whether that post was deleted since.
Outcome CommunityBackendWrites::sent_feed(CommunityBackendCall& call) {
    const auto send_key = Args::id(call.args, "send_key");
    if (!send_key)
        return Outcome::fail(90001, "malformed ids");
    const std::string made = sent_feed_id(call, *send_key);
    return Outcome::ok({{"feed_id", made.empty() ? json(nullptr) : json(made)}});
}

Outcome CommunityBackendWrites::forward_feed(CommunityBackendCall& call) {
    auto [origin, failure] = live_feed(call);
    if (failure.failed())
        return failure;
    // Bulletins, posts marked not forwardable, locked posts and rich-text posts (media_type 1)
    // cannot be forwarded.
    if (Row::integer(origin, "type") == 1 || Row::integer(origin, "forwardable") == 0)
        return Outcome::fail(20005, "cannot be forwarded");
    if (Row::integer(origin, "locked") != 0)
        return Outcome::fail(20015, "post locked");
    if (Row::integer(origin, "media_type") == 1)
        return Outcome::fail(20016, "rich text cannot be forwarded");
    auto mentions = Args::ids(call.args, "mentions");
    if (!mentions)
        return Outcome::fail(90001, "malformed ids");
    // A forward carries no topics or images of its own, and its text may be empty.
    if (auto refused = check_post(call, false, *mentions, {}))
        return *refused;
    const std::string id = Args::new_ordered_id(call.now);
    // Named before the lambda: clang 14 cannot capture a structured binding.
    const nlohmann::json& forwarded = origin;
    StoredFeed stored;
    if (!call.db.transaction([&] {
            // The origin's forward_count rises, and so does its root's when the root is a
            // different post. Forwarding B (root A) raises B and A. Forwarding A, whose root is
            // null, raises only A, because the comparison with null matches no row.
            return insert_feed(call, id, forwarded, {}, *mentions, {}, stored) &&
                   call.db.run(
                       "UPDATE feeds SET forward_count = forward_count + 1 WHERE id = ? OR "
                       "id = (SELECT root_id FROM feeds WHERE id = ?1 AND root_id <> ?1)",
                       {Row::text(forwarded, "id")});
        }))
        return store_failure(call);
    return new_post_reply(call, stored);
}

Outcome CommunityBackendWrites::like_feed(CommunityBackendCall& call) {
    auto [feed, failure] = live_feed(call);
    if (failure.failed())
        return failure;
    // max() keeps likes_count from going below 0.
    return like(call, Row::text(feed, "id"),
                "INSERT OR IGNORE INTO feed_likes(feed_id, uid, created_at) VALUES(?, ?, ?)",
                "DELETE FROM feed_likes WHERE feed_id = ? AND uid = ?",
                "UPDATE feeds SET likes_count = max(likes_count + ?, 0) WHERE id = ?");
}

Outcome CommunityBackendWrites::favourite_feed(CommunityBackendCall& call) {
    auto [feed, failure] = live_feed(call);
    if (failure.failed())
        return failure;
    const std::string id = Row::text(feed, "id");
    const bool on = Args::flag(call.args, "favourite").value_or(true);
    // The cap is checked before the toggle. A user at 50 favourites who favourites an already
    // saved post gets 10018, not 10019. Removing is never capped.
    if (on && Row::integer(call.db.query_one("SELECT count(*) AS n FROM favourites WHERE uid = ?",
                                             {call.viewer}),
                           "n") >= max_favourites)
        return Outcome::fail(10018, "favourites full");
    auto changed = toggle(
        call, on, "INSERT OR IGNORE INTO favourites(feed_id, uid, created_at) VALUES(?, ?, ?)",
        "DELETE FROM favourites WHERE feed_id = ? AND uid = ?", nullptr, id);
    if (!changed)
        return store_failure(call);
    if (!*changed)
        return on ? Outcome::fail(10019, "already collected")
                  : Outcome::fail(10020, "not collected");
    return Outcome::ok();
}

Outcome CommunityBackendWrites::delete_feed(CommunityBackendCall& call) {
    auto [feed, failure] = live_feed(call);
    if (failure.failed())
        return failure;
    // The creator needs no rights to delete. Anyone else needs rights bit 1.
    const bool own = Row::text(feed, "creator") == call.viewer;
    if (!own && !(rights_of(call) & 1))
        return Outcome::fail(10004, "no right");
    // The post is marked, not removed: 2 for the creator's own delete, 3 for a moderator's.
    if (!call.db.run("UPDATE feeds SET status = ? WHERE id = ?",
                     {int64_t{own ? 2 : 3}, Row::text(feed, "id")}))
        return store_failure(call);
    return Outcome::ok();
}

Outcome CommunityBackendWrites::report(CommunityBackendCall& call, const char* kind) {
    const std::string target_kind(kind);
    // kind is "feed", "comment" or anything else, which is treated as a user.
    if (target_kind == "feed") {
        auto [feed, failure] = live_feed(call);
        if (failure.failed())
            return failure;
        return report_target(call, kind, Row::text(feed, "id"), Row::text(feed, "creator"));
    }
    if (target_kind == "comment") {
        auto [comment, failure] = live_comment(call);
        if (failure.failed())
            return failure;
        return report_target(call, kind, Row::text(comment, "id"), Row::text(comment, "creator"));
    }
    auto uid = Args::id(call.args, "uid");
    if (!uid || !user_exists(call, *uid))
        return Outcome::fail(10002, "user does not exist");
    // The user is both target and owner, so reporting one's own uid is refused in report_target.
    return report_target(call, kind, *uid, *uid);
}

Outcome CommunityBackendWrites::share_stat(CommunityBackendCall& call) {
    auto feed = Args::id(call.args, "feed_id");
    auto platform = Args::text(call.args, "platform");
    // The feed id is not checked against feeds, and the platform may be up to 32 bytes. The
    // write's result is not checked, and the call answers ok either way.
    if (feed && platform && platform->size() <= 32) {
        call.db.run(
            "INSERT INTO share_stats(feed_id, platform, count) VALUES(?, ?, 1) ON "
            "CONFLICT(feed_id, platform) DO UPDATE SET count = count + 1",
            {*feed, *platform});
    }
    return Outcome::ok();
}

Outcome CommunityBackendWrites::post_comment(CommunityBackendCall& call) {
    auto [feed, failure] = live_feed(call);
    if (failure.failed())
        return failure;
    if (Row::integer(feed, "locked") != 0)
        return Outcome::fail(20015, "post locked");
    auto images = Args::ids(call.args, "images");
    if (!images)
        return Outcome::fail(90001, "malformed ids");
    auto content = Args::text(call.args, "content");
    // content must be present as a string. It may be empty only when images are attached.
    if (!content ||
        !within(*content, static_cast<size_t>(std::max(call.config.max_comment_length, 0))) ||
        (content->empty() && images->empty()))
        return Outcome::fail(20007, "comment length");
    if (static_cast<int>(images->size()) > max_images || !images_exist(call, *images))
        return Outcome::fail(50002, "image missing");
    const std::string feed_id = Row::text(feed, "id");
    json replied;
    // An absent or null reply_comment_id makes a top-level comment. Any other value must name a
    // live comment.
    if (call.args.contains("reply_comment_id") && !call.args["reply_comment_id"].is_null()) {
        // Only a comment of this post can be answered here.
        auto reply_id = Args::id(call.args, "reply_comment_id");
        replied = reply_id
                      ? call.db.query_one(
                            "SELECT * FROM comments WHERE id = ? AND feed_id = ? AND status < 2",
                            {*reply_id, Row::text(feed, "id")})
                      : json();
        if (replied.is_null())
            return Outcome::fail(20014, "comment is unavailable");
    }
    const std::string id = Args::new_ordered_id(call.now);
    const bool stored = call.db.transaction([&] {
        // reply_uid is taken from the answered comment's creator, not from the arguments.
        if (!call.db.run(
                "INSERT INTO comments(id, feed_id, creator, reply_comment_id, reply_uid, "
                "content, created_at) VALUES(?, ?, ?, ?, ?, ?, ?)",
                {id, feed_id, call.viewer,
                 replied.is_null() ? SqlValue(nullptr) : SqlValue(Row::text(replied, "id")),
                 replied.is_null() ? SqlValue(nullptr) : SqlValue(Row::text(replied, "creator")),
                 *content, call.now}))
            return false;
        int64_t pos = 0;
        for (const auto& image : *images) {
            if (!call.db.run(
                    "INSERT INTO comment_images(comment_id, image_id, pos) VALUES(?, ?, ?)",
                    {id, image, pos++}))
                return false;
        }
        // The post's comment count and last_reply_at move in the same transaction as the comment.
        return call.db.run(
            "UPDATE feeds SET comments_count = comments_count + 1, last_reply_at = ? "
            "WHERE id = ?",
            {call.now, feed_id});
    });
    if (!stored)
        return store_failure(call);
    return Outcome::ok({{"comment", Records::comment(call, id)}});
}

Outcome CommunityBackendWrites::like_comment(CommunityBackendCall& call) {
    auto [comment, failure] = live_comment(call);
    if (failure.failed())
        return failure;
    return like(call, Row::text(comment, "id"),
                "INSERT OR IGNORE INTO comment_likes(comment_id, uid, created_at) VALUES(?, ?, ?)",
                "DELETE FROM comment_likes WHERE comment_id = ? AND uid = ?",
                "UPDATE comments SET likes_count = max(likes_count + ?, 0) WHERE id = ?");
}

Outcome CommunityBackendWrites::delete_comment(CommunityBackendCall& call) {
    auto [comment, failure] = live_comment(call);
    if (failure.failed())
        return failure;
    if (Row::text(comment, "creator") != call.viewer && !(rights_of(call) & 1))
        return Outcome::fail(10004, "no right");
    // Named before the lambda: clang 14 cannot capture a structured binding.
    const nlohmann::json& deleted = comment;
    const bool stored = call.db.transaction([&] {
        // A comment is marked 2 whether its creator or a moderator deletes it. The post's count is
        // clamped at 0.
        return call.db.run("UPDATE comments SET status = 2 WHERE id = ?",
                           {Row::text(deleted, "id")}) &&
               call.db.run(
                   "UPDATE feeds SET comments_count = max(comments_count - 1, 0) WHERE id = ?",
                   {Row::text(deleted, "feed_id")});
    });
    return stored ? Outcome::ok() : store_failure(call);
}

Outcome CommunityBackendWrites::follow_user(CommunityBackendCall& call) {
    auto uid = Args::id(call.args, "uid");
    if (!uid || !user_exists(call, *uid))
        return Outcome::fail(10002, "user does not exist");
    // The existence check comes first, so an unknown uid answers 10002 even for the viewer's own
    // id.
    if (*uid == call.viewer)
        return Outcome::fail(10009, "cannot follow oneself");
    const bool follow = Args::flag(call.args, "follow").value_or(true);
    // ViewerFirst because the follower column comes first.
    auto changed =
        toggle(call, follow,
               "INSERT OR IGNORE INTO user_follows(follower, followee, created_at) VALUES(?, ?, ?)",
               "DELETE FROM user_follows WHERE follower = ? AND followee = ?", nullptr, *uid,
               Order::ViewerFirst);
    if (!changed)
        return store_failure(call);
    // Unfollowing someone not followed answers ok. Only a repeated follow is refused.
    if (follow && !*changed)
        return Outcome::fail(10007, "already followed");
    return Outcome::ok();
}

Outcome CommunityBackendWrites::update_profile(CommunityBackendCall& call) {
    auto name = Args::text(call.args, "name");
    if (name) {
        // check_name refuses with any nonzero code. The name is written before gender, outside a
        // transaction, so it stays changed if the gender write fails.
        if (int code = CommunityBackendAuth::check_name(call, *name, call.viewer))
            return Outcome::fail(code, "name refused");
        if (!call.db.run("UPDATE users SET name = ? WHERE uid = ?", {*name, call.viewer}))
            return store_failure(call);
    }
    if (auto gender = Args::integer(call.args, "gender")) {
        // Gender 0 is kept as 0 and any other number is stored as 1.
        if (!call.db.run("UPDATE users SET gender = ? WHERE uid = ?",
                         {*gender == 0 ? int64_t{0} : int64_t{1}, call.viewer}))
            return store_failure(call);
    }
    return Outcome::ok({{"user", Records::user(call, call.viewer)}});
}

Outcome CommunityBackendWrites::follow_topic(CommunityBackendCall& call) {
    auto topic = Args::id(call.args, "topic_id");
    if (!topic || call.db.query_one("SELECT 1 AS f FROM topics WHERE id = ?", {*topic}).is_null())
        return Outcome::fail(30002, "no such topic");
    const bool follow = Args::flag(call.args, "follow").value_or(true);
    auto changed =
        toggle(call, follow,
               "INSERT OR IGNORE INTO topic_follows(uid, topic_id, created_at) VALUES(?, ?, ?)",
               "DELETE FROM topic_follows WHERE uid = ? AND topic_id = ?", nullptr, *topic,
               Order::ViewerFirst);
    if (!changed)
        return store_failure(call);
    if (!*changed)
        return follow ? Outcome::fail(30001, "topic already followed")
                      : Outcome::fail(30005, "topic not followed");
    // The reply carries the topic's record as it stands after the change.
    return Outcome::ok({{"topic", Records::topic(call, *topic)}});
}

Outcome CommunityBackendWrites::all_topics(CommunityBackendCall& call) {
    int64_t count = Args::integer(call.args, "count").value_or(30);
    // An out-of-range count becomes 100, so 0 and 150 both ask for 100 topics. A failed query
    // gives an empty list.
    if (count <= 0 || count > 100)
        count = 100;
    json items = json::array();
    if (auto rows =
            call.db.query("SELECT * FROM topics ORDER BY sort_order, name LIMIT ?", {count})) {
        for (const auto& row : *rows)
            items.push_back(Records::topic_from_row(call, row));
    }
    return Outcome::ok({{"items", std::move(items)}});
}

namespace {

bool may_chat(CommunityBackendCall& call, const std::string& other) {
    json row =
        call.db.query_one("SELECT count(*) AS n FROM users WHERE uid IN (?, ?) AND atype IN (1, 3)",
                          {call.viewer, other});
    // A chat is allowed when at least one of the two users has atype 1 or 3.
    return Row::integer(row, "n") > 0;
}

// The letter between the viewer and `other`, made on first use; empty on a store failure.
std::string letter_between(CommunityBackendCall& call, const std::string& other) {
    // The pair is stored sorted, so (a, b) and (b, a) find the same letter. greet stores its
    // letters the same way.
    const std::string low = std::min(call.viewer, other);
    const std::string high = std::max(call.viewer, other);
    json row =
        call.db.query_one("SELECT id FROM letters WHERE uid_low = ? AND uid_high = ?", {low, high});
    if (!row.is_null())
        return Row::text(row, "id");
    const std::string id = Args::new_id();
    if (!call.db.run("INSERT INTO letters(id, uid_low, uid_high, created_at, updated_at) "
                     "VALUES(?, ?, ?, ?, ?)",
                     {id, low, high, call.now, call.now}))
        return {};
    return id;
}

std::optional<Outcome> check_chat(CommunityBackendCall& call,
                                  const std::optional<std::string>& other) {
    // Checks run in order: the other user must exist, must not be the viewer, and then must pass
    // may_chat.
    if (!other || !user_exists(call, *other))
        return Outcome::fail(10002, "user does not exist");
    if (*other == call.viewer)
        return Outcome::fail(11004, "chat with oneself");
    if (!may_chat(call, *other))
        return Outcome::fail(10004, "no right");
    return std::nullopt;
}

}  // namespace

Outcome CommunityBackendWrites::open_letter(CommunityBackendCall& call) {
    auto other = Args::id(call.args, "uid");
    if (auto refused = check_chat(call, other))
        return *refused;
    // This runs outside a transaction, so the new letter row is written directly.
    const std::string id = letter_between(call, *other);
    if (id.empty())
        return store_failure(call);
    return Outcome::ok({{"letter", Records::letter(call, id)}});
}

Outcome CommunityBackendWrites::send_message(CommunityBackendCall& call) {
    auto other = Args::id(call.args, "uid");
    if (auto refused = check_chat(call, other))
        return *refused;
    auto content = Args::text(call.args, "content");
    // Only the emptiness check uses the trimmed text. The length check and the stored message use
    // the content as sent.
    const std::string trimmed = lx::Text::trim(content.value_or(""));
    if (trimmed.empty())
        return Outcome::fail(11002, "message empty");
    if (!within(*content, static_cast<size_t>(std::max(call.config.max_message_length, 0))))
        return Outcome::fail(11003, "message too long");
    const std::string id = Args::new_ordered_id(call.now);
    std::string letter;
    const bool stored = call.db.transaction([&] {
        letter = letter_between(call, *other);
        if (letter.empty())
            return false;
        // Messages sent within one millisecond still read in the order they were sent.
        const int64_t at =
            std::max(call.now,
                     Row::integer(call.db.query_one("SELECT max(created_at) + 1 AS t FROM messages "
                                                    "WHERE letter_id = ?",
                                                    {letter}),
                                  "t"));
        return call.db.run(
                   "INSERT INTO messages(id, letter_id, sender, content, created_at) "
                   "VALUES(?, ?, ?, ?, ?)",
                   {id, letter, call.viewer, *content, at}) &&
               call.db.run("UPDATE letters SET updated_at = ? WHERE id = ?", {at, letter});
    });
    // Any store failure here, including a failed letter insert, answers 11001.
    if (!stored)
        return Outcome::fail(11001, "no chat channel");
    // The message is read back so the reply shows the stored row with its adjusted time.
    json row = call.db.query_one("SELECT * FROM messages WHERE id = ?", {id});
    return Outcome::ok({{"message", Records::message_from_row(call, row)},
                        {"letter", Records::letter(call, letter)}});
}
