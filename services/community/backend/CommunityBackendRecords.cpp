#include "services/community/backend/CommunityBackendRecords.h"

#include "platform/foundation/Record.h"
#include "services/community/CommunityDatabase.h"
#include "services/community/backend/CommunityBackendCall.h"
#include "services/community/backend/CommunityBackendConfig.h"

using nlohmann::json;

namespace {

// A forward of a forward of a forward still shows; deeper chains stop there.
constexpr int max_origin_depth = 3;

std::string text_of(const json& row, const char* key) {
    auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int64_t integer_of(const json& row, const char* key) {
    auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

json image_list(CommunityBackendCall& call, const char* sql, const std::string& owner) {
    json urls = json::array();
    if (auto rows = call.db.query(sql, {owner})) {
        for (const auto& row : *rows)
            urls.push_back(CommunityBackendRecords::image_urls(call, row["image_id"]));
    }
    return urls;
}

}  // namespace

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
        const auto url = text_of(external, "url");
        urls = {{"small", url}, {"middle", url}, {"large", url}};
    }
    return urls;
}

int CommunityBackendRecords::relation(CommunityBackendCall& call, const std::string& uid) {
    if (call.viewer.empty() || call.viewer == uid)
        return 0;
    const char* sql = "SELECT 1 AS f FROM user_follows WHERE follower = ? AND followee = ?";
    const bool follows = !call.db.query_one(sql, {call.viewer, uid}).is_null();
    const bool followed = !call.db.query_one(sql, {uid, call.viewer}).is_null();
    return (follows ? 1 : 0) | (followed ? 2 : 0);
}

json CommunityBackendRecords::user(CommunityBackendCall& call, const std::string& uid) {
    json row = call.db.query_one("SELECT * FROM users WHERE uid = ?", {uid});
    return row.is_null() ? json() : user_from_row(call, row);
}

json CommunityBackendRecords::user_from_row(CommunityBackendCall& call, const json& row) {
    const std::string uid = text_of(row, "uid");
    json user = {{"id", uid},
                 {"source_uid", text_of(row, "source_uid")},
                 {"name", text_of(row, "name")},
                 {"gender", integer_of(row, "gender")},
                 {"icon_url", image_urls(call, row.value("icon_image", json()))},
                 {"atype", integer_of(row, "atype")},
                 {"rights", integer_of(row, "rights")},
                 {"relation", relation(call, uid)},
                 {"point", integer_of(row, "point")},
                 {"level_title", text_of(row, "level_title")},
                 {"registered", integer_of(row, "registered")},
                 {"distance", -1}};
    json counts = call.db.query_one(
        "SELECT (SELECT count(*) FROM feeds WHERE creator = ?1 AND status < 2) AS feed_count, "
        "(SELECT count(*) FROM user_follows WHERE follower = ?1) AS following_count, "
        "(SELECT count(*) FROM user_follows WHERE followee = ?1) AS fans_count",
        {uid});
    for (const char* key : {"feed_count", "following_count", "fans_count"})
        user[key] = integer_of(counts, key);
    json medals = json::array();
    if (auto rows =
            call.db.query("SELECT m.id, m.name, m.icon_image FROM user_medals um JOIN medals m "
                          "ON m.id = um.medal_id WHERE um.uid = ? ORDER BY um.pos",
                          {uid})) {
        for (const auto& medal : *rows) {
            medals.push_back({{"id", text_of(medal, "id")},
                              {"name", text_of(medal, "name")},
                              {"icon_url", image_urls(call, medal["icon_image"])["small"]}});
        }
    }
    user["medal_list"] = std::move(medals);
    return user;
}

json CommunityBackendRecords::topic_from_row(CommunityBackendCall& call, const json& row) {
    const std::string id = text_of(row, "id");
    const bool focused =
        !call.viewer.empty() &&
        !call.db
             .query_one("SELECT 1 AS f FROM topic_follows WHERE uid = ? AND topic_id = ?",
                        {call.viewer, id})
             .is_null();
    return {{"id", id},
            {"name", text_of(row, "name")},
            {"description", text_of(row, "description")},
            {"icon_url", image_urls(call, row.value("icon_image", json()))["middle"]},
            {"is_focused", focused}};
}

json CommunityBackendRecords::topic(CommunityBackendCall& call, const std::string& id) {
    json row = call.db.query_one("SELECT * FROM topics WHERE id = ?", {id});
    return row.is_null() ? json() : topic_from_row(call, row);
}

json CommunityBackendRecords::feed(CommunityBackendCall& call, const std::string& id, int depth) {
    json row = call.db.query_one("SELECT * FROM feeds WHERE id = ?", {id});
    return row.is_null() ? json() : feed_from_row(call, row, depth);
}

json CommunityBackendRecords::feed_from_row(CommunityBackendCall& call,
                                            const json& row,
                                            int depth) {
    const std::string id = text_of(row, "id");
    const std::string creator = text_of(row, "creator");
    json feed = {{"id", id},
                 {"title", text_of(row, "title")},
                 {"creator", user(call, creator)},
                 {"create_time", integer_of(row, "created_at")},
                 {"status", integer_of(row, "status")},
                 {"is_top", integer_of(row, "top_bits") != 0},
                 {"is_topType", integer_of(row, "top_bits")},
                 {"type", integer_of(row, "type")},
                 {"tag", integer_of(row, "tag")},
                 {"distance", -1},
                 {"forward_count", integer_of(row, "forward_count")},
                 {"likes_count", integer_of(row, "likes_count")},
                 {"comments_count", integer_of(row, "comments_count")},
                 {"media_type", integer_of(row, "media_type")},
                 {"rich_text", text_of(row, "rich_text")},
                 {"share_link", call.config.share_host + "/feed/" + id}};
    if (row.contains("text") && row["text"].is_string())
        feed["text"] = row["text"];
    if (row.contains("distance"))
        feed["distance"] = row["distance"];
    const std::string origin = text_of(row, "origin_id");
    if (!origin.empty() && depth < max_origin_depth)
        feed["origin_feed"] = CommunityBackendRecords::feed(call, origin, depth + 1);
    json topics = json::array();
    if (auto rows = call.db.query("SELECT t.* FROM feed_topics ft JOIN topics t ON t.id = "
                                  "ft.topic_id WHERE ft.feed_id = ? ORDER BY ft.pos",
                                  {id})) {
        for (const auto& topic : *rows)
            topics.push_back(topic_from_row(call, topic));
    }
    feed["topics"] = std::move(topics);
    json mentioned = json::array();
    if (auto rows =
            call.db.query("SELECT uid FROM feed_mentions WHERE feed_id = ? ORDER BY pos", {id})) {
        for (const auto& mention : *rows)
            mentioned.push_back(user(call, text_of(mention, "uid")));
    }
    feed["related_user"] = std::move(mentioned);
    feed["image_urls"] =
        image_list(call, "SELECT image_id FROM feed_images WHERE feed_id = ? ORDER BY pos", id);
    if (row.contains("lat") && row["lat"].is_number() && row["lon"].is_number()) {
        feed["location"] = {{"geo_point", {row["lon"], row["lat"]}},
                            {"name", text_of(row, "place_name")},
                            {"address", text_of(row, "place_address")}};
    }
    bool liked = false;
    bool collected = false;
    int permission = 0;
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
        if (creator == call.viewer || (integer_of(rights, "rights") & 1))
            permission = 100;
    }
    feed["liked"] = liked;
    feed["has_collected"] = collected;
    feed["permission"] = permission;
    return feed;
}

json CommunityBackendRecords::comment_from_row(CommunityBackendCall& call, const json& row) {
    const std::string id = text_of(row, "id");
    const std::string reply_uid = text_of(row, "reply_uid");
    const bool liked =
        !call.viewer.empty() &&
        !call.db
             .query_one("SELECT 1 AS f FROM comment_likes WHERE comment_id = ? AND uid = ?",
                        {id, call.viewer})
             .is_null();
    return {
        {"id", id},
        {"feed", feed(call, text_of(row, "feed_id"))},
        {"creator", user(call, text_of(row, "creator"))},
        {"reply_user", reply_uid.empty() ? json() : user(call, reply_uid)},
        {"content", text_of(row, "content")},
        {"image_urls",
         image_list(call, "SELECT image_id FROM comment_images WHERE comment_id = ? ORDER BY pos",
                    id)},
        {"create_time", integer_of(row, "created_at")},
        {"status", integer_of(row, "status")},
        {"liked", liked},
        {"likes_count", integer_of(row, "likes_count")}};
}

json CommunityBackendRecords::comment(CommunityBackendCall& call, const std::string& id) {
    json row = call.db.query_one("SELECT * FROM comments WHERE id = ?", {id});
    return row.is_null() ? json() : comment_from_row(call, row);
}

json CommunityBackendRecords::message_from_row(CommunityBackendCall& call, const json& row) {
    return {{"id", text_of(row, "id")},
            {"creator", user(call, text_of(row, "sender"))},
            {"content", text_of(row, "content")},
            {"create_time", integer_of(row, "created_at")}};
}

json CommunityBackendRecords::letter(CommunityBackendCall& call, const std::string& id) {
    json row = call.db.query_one("SELECT * FROM letters WHERE id = ?", {id});
    if (row.is_null())
        return nullptr;
    const std::string low = text_of(row, "uid_low");
    const std::string other = low == call.viewer ? text_of(row, "uid_high") : low;
    json last = call.db.query_one(
        "SELECT * FROM messages WHERE letter_id = ? ORDER BY created_at DESC, id DESC LIMIT 1",
        {id});
    json unread = call.db.query_one(
        "SELECT count(*) AS n FROM messages WHERE letter_id = ?1 AND sender <> ?2 AND "
        "created_at > coalesce((SELECT read_up_to FROM letter_reads WHERE letter_id = ?1 AND "
        "uid = ?2), 0)",
        {id, call.viewer});
    return {{"id", id},
            {"user", user(call, other)},
            {"unread_count", integer_of(unread, "n")},
            {"update_time", integer_of(row, "updated_at")},
            {"last_message", last.is_null() ? json() : message_from_row(call, last)}};
}
