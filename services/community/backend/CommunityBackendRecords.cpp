/*
 * Turns stored rows into the JSON records the client reads: users, topics, posts, comments,
 * messages and conversations. Nested records are built inline, and some fields depend on the
 * viewing user in call.viewer. Users and topics are memoised in call.users and call.topics for the
 * length of one call, null results included; posts, comments and letters are read afresh each
 * time. A post is built in three stages. feed_fields copies the row and nests the creator and any
 * forwarded origin, add_links appends topics, mentions and pictures in their stored order, and
 * feed_from_row or new_feed then sets the viewer's marks. Unknown ids yield JSON null, except
 * images, which yield empty URLs.
 */
#include "services/community/backend/CommunityBackendRecords.h"

#include "platform/foundation/Record.h"
#include "services/community/backend/CommunityBackendCall.h"
#include "services/community/backend/CommunityBackendConfig.h"
#include "services/community/backend/CommunityBackendRow.h"
#include "services/community/common/CommunityDatabase.h"

using nlohmann::json;
using Row = CommunityBackendRow;

namespace {

// A forward of a forward of a forward still shows; deeper chains stop there.
constexpr int max_origin_depth = 3;

// Collects the URL set of every row the query returns for owner, in the query's order; the query
// must select an image_id column. When the query yields no rows, the result is an empty array.
json image_list(CommunityBackendCall& call, const char* sql, const std::string& owner) {
    json urls = json::array();
    if (auto rows = call.db.query(sql, {owner})) {
        for (const auto& row : *rows)
            urls.push_back(CommunityBackendRecords::image_urls(call, row["image_id"]));
    }
    return urls;
}

}  // namespace

// Stored images win over external ones. An id in images gives three addresses derived from the id,
// one per size suffix, without reading the blobs. Otherwise an id in external_images gives its
// single url under all three keys. A non-string id (null, as for a user with no icon) or an id
// found in neither table keeps the three empty texts, so callers can always index by size.
json CommunityBackendRecords::image_urls(CommunityBackendCall& call, const json& image_id) {
    json urls = {{"small", ""}, {"middle", ""}, {"large", ""}};
    if (!image_id.is_string())
        return urls;
    const auto id = image_id.get<std::string>();
    if (!call.db.query_one("SELECT 1 AS found FROM images WHERE id = ?", {id}).is_null()) {
        const std::string base = "community-image://" + id + "/";
        return {{"small", base + "s"}, {"middle", base + "m"}, {"large", base + "l"}};
    }
    json external = call.db.query_one("SELECT url FROM external_images WHERE id = ?", {id});
    if (!external.is_null()) {
        // A url that is not text reads as an empty text, which then fills all three sizes.
        const auto url = Row::text(external, "url");
        urls = {{"small", url}, {"middle", url}, {"large", url}};
    }
    return urls;
}

// Makes two lookups in the same follow table, one per direction, and combines them as bits. An
// anonymous viewer, or a user looking at themself, gets 0 with no query. Example: the viewer
// follows uid but uid does not follow back gives 1; both directions give 1 | 2 = 3.
int CommunityBackendRecords::relation(CommunityBackendCall& call, const std::string& uid) {
    if (call.viewer.empty() || call.viewer == uid)
        return 0;
    const char* sql = "SELECT 1 AS f FROM user_follows WHERE follower = ? AND followee = ?";
    const bool follows = !call.db.query_one(sql, {call.viewer, uid}).is_null();
    const bool followed = !call.db.query_one(sql, {uid, call.viewer}).is_null();
    return (follows ? 1 : 0) | (followed ? 2 : 0);
}

json CommunityBackendRecords::user(CommunityBackendCall& call, const std::string& uid) {
    // The cache also keeps null for unknown uids, so a missing user costs one query per call. Its
    // entries carry the relation for this call's viewer, so they only hold within the call.
    if (auto known = call.users.find(uid); known != call.users.end())
        return known->second;
    json row = call.db.query_one("SELECT * FROM users WHERE uid = ?", {uid});
    json user = row.is_null() ? json() : user_from_row(call, row);
    call.users[uid] = user;
    return user;
}

json CommunityBackendRecords::user_from_row(CommunityBackendCall& call, const json& row) {
    const std::string uid = Row::text(row, "uid");
    // distance is always -1 here. Every other field falls back to empty text or 0 through Row when
    // its column is missing or holds another type.
    json user = {{"id", uid},
                 {"source_uid", Row::text(row, "source_uid")},
                 {"name", Row::text(row, "name")},
                 {"gender", Row::integer(row, "gender")},
                 {"icon_url", image_urls(call, row.value("icon_image", json()))},
                 {"atype", Row::integer(row, "atype")},
                 {"rights", Row::integer(row, "rights")},
                 {"relation", relation(call, uid)},
                 {"point", Row::integer(row, "point")},
                 {"level_title", Row::text(row, "level_title")},
                 {"registered", Row::integer(row, "registered")},
                 {"distance", -1}};
    // Kept by the store as posts and follows are written.
    for (const char* key : {"feed_count", "following_count", "fans_count"})
        user[key] = Row::integer(row, key);
    // Medals come in the user's own pos order, each with only the small icon URL, which is an
    // empty text when the medal has no icon. When the query yields nothing, medal_list is still
    // present as an empty array.
    json medals = json::array();
    if (auto rows =
            call.db.query("SELECT m.id, m.name, m.icon_image FROM user_medals um JOIN medals m "
                          "ON m.id = um.medal_id WHERE um.uid = ? ORDER BY um.pos",
                          {uid})) {
        for (const auto& medal : *rows) {
            medals.push_back({{"id", Row::text(medal, "id")},
                              {"name", Row::text(medal, "name")},
                              {"icon_url", image_urls(call, medal["icon_image"])["small"]}});
        }
    }
    user["medal_list"] = std::move(medals);
    return user;
}

json CommunityBackendRecords::topic_from_row(CommunityBackendCall& call, const json& row) {
    const std::string id = Row::text(row, "id");
    // An anonymous viewer short-circuits to false without a query; otherwise there is one lookup
    // per built topic, and topic() caches that result per call.
    const bool focused =
        !call.viewer.empty() &&
        !call.db
             .query_one("SELECT 1 AS f FROM topic_follows WHERE uid = ? AND topic_id = ?",
                        {call.viewer, id})
             .is_null();
    // Topics carry only the middle icon URL as a plain string, whereas users carry all three sizes
    // and medals carry the small one.
    return {{"id", id},
            {"name", Row::text(row, "name")},
            {"description", Row::text(row, "description")},
            {"icon_url", image_urls(call, row.value("icon_image", json()))["middle"]},
            {"is_focused", focused}};
}

// Cached the same way as user(): null for an unknown id is stored too, so the topics of many posts
// in one call each cost at most one build.
json CommunityBackendRecords::topic(CommunityBackendCall& call, const std::string& id) {
    if (auto known = call.topics.find(id); known != call.topics.end())
        return known->second;
    json row = call.db.query_one("SELECT * FROM topics WHERE id = ?", {id});
    json topic = row.is_null() ? json() : topic_from_row(call, row);
    call.topics[id] = topic;
    return topic;
}

// Not cached, so a post nested in several records is read and built once per place. depth counts
// the origins followed to reach this post and bounds the chain in feed_fields.
json CommunityBackendRecords::feed(CommunityBackendCall& call, const std::string& id, int depth) {
    json row = call.db.query_one("SELECT * FROM feeds WHERE id = ?", {id});
    return row.is_null() ? json() : feed_from_row(call, row, depth);
}

namespace {

// Returns the column's text for each row in query order. A missing or non-text value becomes an
// empty text entry rather than being skipped.
std::vector<std::string> link_ids(CommunityBackendCall& call,
                                  const char* sql,
                                  const char* column,
                                  const std::string& id) {
    std::vector<std::string> ids;
    if (auto rows = call.db.query(sql, {id})) {
        for (const auto& row : *rows)
            ids.push_back(Row::text(row, column));
    }
    return ids;
}

// What a post's row says, without its links and the viewer's marks.
json feed_fields(CommunityBackendCall& call, const json& row, int depth) {
    const std::string id = Row::text(row, "id");
    // creator goes through the per-call user cache. is_top is true for any nonzero top_bits, while
    // is_topType passes the bits through unchanged. share_link joins the configured host, "/feed/"
    // and the id.
    json feed = {{"id", id},
                 {"title", Row::text(row, "title")},
                 {"creator", CommunityBackendRecords::user(call, Row::text(row, "creator"))},
                 {"create_time", Row::integer(row, "created_at")},
                 {"status", Row::integer(row, "status")},
                 {"is_top", Row::integer(row, "top_bits") != 0},
                 {"is_topType", Row::integer(row, "top_bits")},
                 {"type", Row::integer(row, "type")},
                 {"tag", Row::integer(row, "tag")},
                 {"distance", -1},
                 {"forward_count", Row::integer(row, "forward_count")},
                 {"likes_count", Row::integer(row, "likes_count")},
                 {"comments_count", Row::integer(row, "comments_count")},
                 {"media_type", Row::integer(row, "media_type")},
                 {"rich_text", Row::text(row, "rich_text")},
                 {"share_link", call.config.share_host + "/feed/" + id}};
    // text is set only when the column holds a string, so a post whose text is null has no text
    // key unless the deleted-post branch in feed_from_row adds one.
    if (row.contains("text") && row["text"].is_string())
        feed["text"] = row["text"];
    // A distance key appears only when the caller's query computed one; without it the -1 above
    // stays.
    if (row.contains("distance"))
        feed["distance"] = row["distance"];
    const std::string origin = Row::text(row, "origin_id");
    // Depth trace: a top post builds at 0 and fetches its origin at 1, which fetches its own at 2,
    // which fetches at 3. The post at 3 gets no origin_feed key at all. An origin id with no row
    // nests null.
    if (!origin.empty() && depth < max_origin_depth)
        feed["origin_feed"] = CommunityBackendRecords::feed(call, origin, depth + 1);
    // Both coordinates must be numbers. geo_point lists longitude before latitude.
    if (row.contains("lat") && row["lat"].is_number() && row["lon"].is_number()) {
        feed["location"] = {{"geo_point", {row["lon"], row["lat"]}},
                            {"name", Row::text(row, "place_name")},
                            {"address", Row::text(row, "place_address")}};
    }
    return feed;
}

// The topics, mentioned users and pictures of a post, in their order.
void add_links(CommunityBackendCall& call,
               json& feed,
               const CommunityBackendRecords::FeedLinks& links) {
    json topics = json::array();
    // Topics whose id has no row are left out, so this array can be shorter than links.topics.
    for (const auto& id : links.topics) {
        json topic = CommunityBackendRecords::topic(call, id);
        if (!topic.is_null())
            topics.push_back(std::move(topic));
    }
    feed["topics"] = std::move(topics);
    json mentioned = json::array();
    // Mentions are pushed as user() returns them, so an unknown uid becomes a null entry in its
    // place.
    for (const auto& uid : links.mentions)
        mentioned.push_back(CommunityBackendRecords::user(call, uid));
    feed["related_user"] = std::move(mentioned);
    json images = json::array();
    // Every image id keeps its position; an id found in neither image table gives empty URLs.
    for (const auto& id : links.images)
        images.push_back(CommunityBackendRecords::image_urls(call, id));
    feed["image_urls"] = std::move(images);
}

}  // namespace

json CommunityBackendRecords::feed_from_row(CommunityBackendCall& call,
                                            const json& row,
                                            int depth) {
    const std::string id = Row::text(row, "id");
    json feed = feed_fields(call, row, depth);
    // The three link lists are read in pos order and passed positionally as FeedLinks' topics,
    // mentions and images, in that member order.
    add_links(
        call, feed,
        {link_ids(call, "SELECT topic_id FROM feed_topics WHERE feed_id = ? ORDER BY pos",
                  "topic_id", id),
         link_ids(call, "SELECT uid FROM feed_mentions WHERE feed_id = ? ORDER BY pos", "uid", id),
         link_ids(call, "SELECT image_id FROM feed_images WHERE feed_id = ? ORDER BY pos",
                  "image_id", id)});
    bool liked = false;
    bool collected = false;
    int permission = 0;
    // An anonymous viewer keeps false, false and 0. For a signed-in viewer, permission is 100 when
    // the viewer wrote the post or the viewer's own users row has bit 1 of rights set. A viewer
    // with no users row reads rights as 0.
    if (!call.viewer.empty()) {
        liked = !call.db
                     .query_one("SELECT 1 AS f FROM feed_likes WHERE feed_id = ? AND uid = ?",
                                {id, call.viewer})
                     .is_null();
        collected = !call.db
                         .query_one("SELECT 1 AS f FROM favourites WHERE feed_id = ? AND uid = ?",
                                    {id, call.viewer})
                         .is_null();
        json rights = call.db.query_one("SELECT rights FROM users WHERE uid = ?", {call.viewer});
        if (Row::text(row, "creator") == call.viewer || (Row::integer(rights, "rights") & 1))
            permission = 100;
    }
    feed["liked"] = liked;
    feed["has_collected"] = collected;
    feed["permission"] = permission;
    // A deleted post keeps its place (a favourite, a forward's origin, a fetch by id) so the
    // client can say it is gone, but nothing it said or showed reaches anyone any more.
    if (Row::integer(row, "status") >= 2) {
        // Status 2 and above is the deleted range, the same split the schema's triggers make with
        // status < 2. Id, creator, topics, counts and status stay. text becomes an empty text even
        // when it was absent.
        feed["title"] = "";
        feed["text"] = "";
        feed["rich_text"] = "";
        feed["image_urls"] = json::array();
        feed["related_user"] = json::array();
        feed.erase("location");
    }
    return feed;
}

json CommunityBackendRecords::new_feed(CommunityBackendCall& call,
                                       const json& row,
                                       const FeedLinks& links) {
    // Depth 0, so a forward made in this request still nests its origin. The links come from the
    // writer's lists instead of the link tables.
    json feed = feed_fields(call, row, 0);
    add_links(call, feed, links);
    // Nobody can have liked or kept a post made in this very request, and its author may
    // delete it.
    feed["liked"] = false;
    feed["has_collected"] = false;
    feed["permission"] = 100;
    return feed;
}

json CommunityBackendRecords::comment_from_row(CommunityBackendCall& call, const json& row) {
    const std::string id = Row::text(row, "id");
    // An empty reply_uid, as when the column is null, makes reply_user null without a lookup.
    const std::string reply_uid = Row::text(row, "reply_uid");
    // Besides this like lookup, each comment embeds its whole post through feed(), read and built
    // again per comment with no cache, including the post's own viewer marks and nested origin.
    const bool liked =
        !call.viewer.empty() &&
        !call.db
             .query_one("SELECT 1 AS f FROM comment_likes WHERE comment_id = ? AND uid = ?",
                        {id, call.viewer})
             .is_null();
    return {
        {"id", id},
        {"feed", feed(call, Row::text(row, "feed_id"))},
        {"creator", user(call, Row::text(row, "creator"))},
        {"reply_user", reply_uid.empty() ? json() : user(call, reply_uid)},
        {"content", Row::text(row, "content")},
        {"image_urls",
         image_list(call, "SELECT image_id FROM comment_images WHERE comment_id = ? ORDER BY pos",
                    id)},
        {"create_time", Row::integer(row, "created_at")},
        {"status", Row::integer(row, "status")},
        {"liked", liked},
        {"likes_count", Row::integer(row, "likes_count")}};
}

// Null for an unknown id; otherwise one row read plus everything comment_from_row nests.
json CommunityBackendRecords::comment(CommunityBackendCall& call, const std::string& id) {
    json row = call.db.query_one("SELECT * FROM comments WHERE id = ?", {id});
    return row.is_null() ? json() : comment_from_row(call, row);
}

// The creator comes from the sender column, through the per-call user cache.
json CommunityBackendRecords::message_from_row(CommunityBackendCall& call, const json& row) {
    return {{"id", Row::text(row, "id")},
            {"creator", user(call, Row::text(row, "sender"))},
            {"content", Row::text(row, "content")},
            {"create_time", Row::integer(row, "created_at")}};
}

// Shows one conversation from the viewer's side: the other person, the viewer's unread count and
// the newest message. An unknown id gives null.
json CommunityBackendRecords::letter(CommunityBackendCall& call, const std::string& id) {
    json row = call.db.query_one("SELECT * FROM letters WHERE id = ?", {id});
    if (row.is_null())
        return nullptr;
    const std::string low = Row::text(row, "uid_low");
    // Letters store their two people as uid_low and uid_high; the other person is uid_high when
    // the viewer is uid_low, and uid_low otherwise.
    const std::string other = low == call.viewer ? Row::text(row, "uid_high") : low;
    // Takes the newest message by time, with id breaking ties between messages of the same
    // millisecond. A letter with no messages gets a null last_message.
    json last = call.db.query_one(
        "SELECT * FROM messages WHERE letter_id = ? ORDER BY created_at DESC, id DESC LIMIT 1",
        {id});
    // unread_low and unread_high are kept by the schema's triggers as messages arrive and read
    // marks move, so this reads a stored count instead of counting messages. The column is chosen
    // by the same side test as the other person above.
    const int64_t unread = Row::integer(row, low == call.viewer ? "unread_low" : "unread_high");
    return {{"id", id},
            {"user", user(call, other)},
            {"unread_count", unread},
            {"update_time", Row::integer(row, "updated_at")},
            {"last_message", last.is_null() ? json() : message_from_row(call, last)}};
}
