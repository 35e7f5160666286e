#include "services/community/backend/CommunityBackendLists.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Text.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/backend/CommunityBackendConfig.h"
#include "services/community/backend/CommunityBackendRecords.h"
#include "services/community/backend/CommunityBackendRow.h"
#include "services/community/common/CommunityBase64.h"
#include "services/community/common/CommunityDatabase.h"

using nlohmann::json;
using Row = CommunityBackendRow;
using Args = CommunityBackendArgs;
using Records = CommunityBackendRecords;

namespace {

constexpr int max_page_size = 100;
constexpr double nearby_feeds_metres = 50000;
constexpr double nearby_places_metres = 5000;
constexpr int max_places = 50;
constexpr int64_t day_ms = 24LL * 3600 * 1000;
constexpr int64_t position_max_age_ms = 7 * day_ms;

// Where a page starts: after (k, id) in a time order, or at an offset in a ranked one.
struct Cursor {
    int64_t k = std::numeric_limits<int64_t>::max();
    std::string id = "g";  // sorts after every hex id
    int64_t offset = 0;
    bool given = false;
};

struct Page {
    CommunityBackendCall& call;
    const json& params;
    int count;
    Cursor cursor;
};

using RowMapper = std::function<json(CommunityBackendCall&, const json&)>;

std::string encode_cursor(const json& value) {
    return CommunityBase64::encode_url(value.dump());
}

std::optional<Cursor> decode_cursor(const json& text) {
    Cursor cursor;
    if (text.is_null())
        return cursor;
    if (!text.is_string())
        return std::nullopt;
    auto bytes = CommunityBase64::decode_url(text.get<std::string>());
    auto value = bytes ? lx::JsonReader::parse(*bytes) : std::nullopt;
    if (!value || !value->is_object())
        return std::nullopt;
    cursor.given = true;
    if (auto offset = Args::integer(*value, "o")) {
        if (*offset < 0)
            return std::nullopt;
        cursor.offset = *offset;
        return cursor;
    }
    auto k = Args::integer(*value, "k");
    auto id = Args::text(*value, "id");
    if (!k || !id || id->size() > 64)
        return std::nullopt;
    cursor.k = *k;
    cursor.id = *id;
    return cursor;
}

CommunityBackendOutcome store_failure(Page& page) {
    return CommunityBackendOutcome::fail(90001, "store failure: " + page.call.db.last_error());
}

CommunityBackendOutcome items_page(json items, bool has_next, json cursor) {
    return CommunityBackendOutcome::ok(
        {{"items", std::move(items)}},
        {{"has_next", has_next}, {"cursor", has_next ? std::move(cursor) : json()}});
}

struct PageRows {
    std::vector<json> rows;
    bool has_next = false;
};

// The query asks for one row past the page, so the page knows whether more follow.
std::optional<PageRows> query_page(Page& page, const char* sql, const SqlParams& params) {
    auto rows = page.call.db.query(sql, params);
    if (!rows)
        return std::nullopt;
    const bool has_next = static_cast<int>(rows->size()) > page.count;
    if (has_next)
        rows->resize(static_cast<size_t>(page.count));
    return PageRows{std::move(*rows), has_next};
}

json mapped(Page& page, const std::vector<json>& rows, const RowMapper& map) {
    json items = json::array();
    for (const auto& row : rows)
        items.push_back(map(page.call, row));
    return items;
}

// The sql selects rows with their sort key as "k" and their id as "id", newest first, and ends
// with "(k, id) < (?, ?) ... LIMIT ?": the cursor and the row count are bound after `params`.
CommunityBackendOutcome time_page(Page& page,
                                  const char* sql,
                                  SqlParams params,
                                  const RowMapper& map) {
    params.push_back(page.cursor.k);
    params.push_back(page.cursor.id);
    params.push_back(static_cast<int64_t>(page.count + 1));
    auto rows = query_page(page, sql, params);
    if (!rows)
        return store_failure(page);
    json cursor;
    if (!rows->rows.empty())
        cursor = encode_cursor({{"k", Row::integer(rows->rows.back(), "k")},
                                {"id", Row::text(rows->rows.back(), "id")}});
    return items_page(mapped(page, rows->rows, map), rows->has_next, std::move(cursor));
}

// The sql ends with "LIMIT ? OFFSET ?".
CommunityBackendOutcome offset_page(Page& page,
                                    const char* sql,
                                    SqlParams params,
                                    const RowMapper& map) {
    params.push_back(static_cast<int64_t>(page.count + 1));
    params.push_back(page.cursor.offset);
    auto rows = query_page(page, sql, params);
    if (!rows)
        return store_failure(page);
    return items_page(mapped(page, rows->rows, map), rows->has_next,
                      encode_cursor({{"o", page.cursor.offset + page.count}}));
}

// A page of rows sorted nearest first in memory: only the page's rows are turned into records,
// each with its distance.
CommunityBackendOutcome distance_page(Page& page,
                                      const std::vector<json>& sorted,
                                      const RowMapper& map) {
    const auto begin = static_cast<size_t>(
        std::min<int64_t>(page.cursor.offset, static_cast<int64_t>(sorted.size())));
    const size_t end = std::min(sorted.size(), begin + static_cast<size_t>(page.count));
    json items = json::array();
    for (size_t i = begin; i < end; ++i) {
        json item = map(page.call, sorted[i]);
        item["distance"] = sorted[i]["distance"];
        items.push_back(std::move(item));
    }
    return items_page(std::move(items), end < sorted.size(),
                      encode_cursor({{"o", static_cast<int64_t>(end)}}));
}

json feed_row(CommunityBackendCall& call, const json& row) {
    return Records::feed_from_row(call, row);
}

json user_by_uid(CommunityBackendCall& call, const json& row) {
    return Records::user(call, Row::text(row, "uid"));
}

json topic_row(CommunityBackendCall& call, const json& row) {
    return Records::topic_from_row(call, row);
}

json comment_row(CommunityBackendCall& call, const json& row) {
    return Records::comment_from_row(call, row);
}

std::string param_id(Page& page, const char* key) {
    return Args::id(page.params, key).value_or("");
}

void mark_read(CommunityBackendCall& call, const char* kind) {
    call.db.run(
        "INSERT INTO read_marks(uid, kind, read_up_to) VALUES(?, ?, ?) "
        "ON CONFLICT(uid, kind) DO UPDATE SET read_up_to = excluded.read_up_to",
        {call.viewer, std::string(kind), call.now});
}

// Marks read on page 1 only, after the page was read.
CommunityBackendOutcome marking(Page& page, const char* kind, CommunityBackendOutcome outcome) {
    if (!outcome.failed() && !page.cursor.given)
        mark_read(page.call, kind);
    return outcome;
}

std::optional<std::pair<double, double>> location_param(Page& page) {
    auto it = page.params.find("location");
    if (it == page.params.end() || !it->is_object())
        return std::nullopt;
    auto lat = Args::number(*it, "latitude");
    auto lon = Args::number(*it, "longitude");
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
        return std::nullopt;
    return std::pair{*lat, *lon};
}

// Rows inside a box around the point, then exact distances, nearest first.
std::vector<json> nearest(Page& page,
                          const char* sql,
                          SqlParams params,
                          double lat,
                          double lon,
                          double metres,
                          const char* lat_key,
                          const char* lon_key) {
    const double dlat = metres / 111320.0;
    const double dlon = metres / (111320.0 * std::max(0.01, std::cos(lat * M_PI / 180)));
    for (double v : {lat - dlat, lat + dlat, lon - dlon, lon + dlon})
        params.push_back(v);
    std::vector<json> rows;
    for (auto& row : page.call.db.query(sql, params).value_or(std::vector<json>{})) {
        const double distance = CommunityBackendLists::distance_metres(
            lat, lon, row[lat_key].get<double>(), row[lon_key].get<double>());
        if (distance <= metres) {
            row["distance"] = std::lround(distance);
            rows.push_back(std::move(row));
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) {
        return a["distance"].get<int64_t>() < b["distance"].get<int64_t>();
    });
    return rows;
}

// Search keywords: space-separated, ASCII case-insensitive, all must match.
bool contains_all(const std::string& text, const std::vector<std::string>& keywords) {
    const std::string lower = lx::Text::lowercase(text);
    return std::all_of(keywords.begin(), keywords.end(), [&](const std::string& keyword) {
        return lower.find(keyword) != std::string::npos;
    });
}

CommunityBackendOutcome feed_search(Page& page) {
    std::vector<std::string> keywords;
    for (auto& word : lx::Text::split(Args::text(page.params, "keywords").value_or(""), " ")) {
        if (!word.empty())
            keywords.push_back(lx::Text::lowercase(word));
    }
    if (keywords.empty())
        return items_page(json::array(), false, nullptr);
    // Newest first from the cursor on, filtered here, so the page still reads in time order.
    json items = json::array();
    json last;
    bool has_next = false;
    Cursor from = page.cursor;
    constexpr int64_t batch = 200;
    while (!has_next) {
        auto rows = page.call.db.query(
            "SELECT *, created_at AS k FROM feeds WHERE status < 2 AND (created_at, id) < (?, ?) "
            "ORDER BY created_at DESC, id DESC LIMIT ?",
            {from.k, from.id, batch});
        if (!rows)
            return store_failure(page);
        for (const auto& row : *rows) {
            if (!contains_all(Row::text(row, "text") + "\n" + Row::text(row, "title"), keywords))
                continue;
            if (static_cast<int>(items.size()) == page.count) {
                has_next = true;
                break;
            }
            items.push_back(feed_row(page.call, row));
            last = row;
        }
        if (static_cast<int64_t>(rows->size()) < batch)
            break;
        from.k = Row::integer(rows->back(), "k");
        from.id = Row::text(rows->back(), "id");
    }
    json cursor;
    if (!last.is_null())
        cursor = encode_cursor({{"k", Row::integer(last, "k")}, {"id", Row::text(last, "id")}});
    return items_page(std::move(items), has_next, std::move(cursor));
}

CommunityBackendOutcome hot_feeds(Page& page, const std::string& topic) {
    int64_t days = Args::integer(page.params, "days").value_or(7);
    if (days != 1 && days != 3 && days != 7 && days != 30)
        days = 7;
    const int64_t since = page.call.now - days * day_ms;
    if (topic.empty()) {
        return offset_page(
            page,
            "SELECT * FROM feeds WHERE status < 2 AND created_at >= ? ORDER BY "
            "likes_count + 2 * comments_count + 3 * forward_count DESC, created_at DESC, id DESC "
            "LIMIT ? OFFSET ?",
            {since}, feed_row);
    }
    return offset_page(page,
                       "SELECT f.* FROM feeds f JOIN feed_topics ft ON ft.feed_id = f.id WHERE "
                       "ft.topic_id = ? AND f.status < 2 AND f.created_at >= ? ORDER BY "
                       "f.likes_count + 2 * f.comments_count + 3 * f.forward_count DESC, "
                       "f.created_at DESC, f.id DESC LIMIT ? OFFSET ?",
                       {topic, since}, feed_row);
}

CommunityBackendOutcome nearby_feeds(Page& page) {
    auto location = location_param(page);
    if (!location)
        return CommunityBackendOutcome::fail(90001, "location missing");
    auto rows = nearest(page,
                        "SELECT * FROM feeds WHERE status < 2 AND lat BETWEEN ? AND ? AND "
                        "lon BETWEEN ? AND ? ORDER BY created_at DESC, id DESC",
                        {}, location->first, location->second, nearby_feeds_metres, "lat", "lon");
    return distance_page(page, rows, feed_row);
}

CommunityBackendOutcome nearby_users(Page& page) {
    auto location = location_param(page);
    if (!location)
        return CommunityBackendOutcome::fail(90001, "location missing");
    auto& call = page.call;
    if (!call.viewer.empty()) {
        call.db.run("UPDATE users SET last_lat = ?, last_lon = ?, last_pos_at = ? WHERE uid = ?",
                    {location->first, location->second, call.now, call.viewer});
    }
    auto rows = nearest(page,
                        "SELECT uid, last_lat, last_lon FROM users WHERE uid <> ? AND "
                        "last_pos_at >= ? AND last_lat BETWEEN ? AND ? AND last_lon BETWEEN ? "
                        "AND ? ORDER BY uid",
                        {call.viewer, call.now - position_max_age_ms}, location->first,
                        location->second, nearby_feeds_metres, "last_lat", "last_lon");
    return distance_page(page, rows, user_by_uid);
}

CommunityBackendOutcome nearby_places(Page& page) {
    auto location = location_param(page);
    if (!location)
        return CommunityBackendOutcome::fail(90001, "location missing");
    auto rows = nearest(page,
                        "SELECT * FROM places WHERE lat BETWEEN ? AND ? AND lon BETWEEN ? AND ? "
                        "ORDER BY id",
                        {}, location->first, location->second, nearby_places_metres, "lat", "lon");
    json items = json::array();
    for (const auto& row : rows) {
        if (static_cast<int>(items.size()) == max_places)
            break;
        items.push_back({{"latitude", row["lat"]},
                         {"longitude", row["lon"]},
                         {"name", Row::text(row, "name")},
                         {"address", Row::text(row, "address")},
                         {"distance", row["distance"]}});
    }
    return items_page(std::move(items), false, nullptr);
}

CommunityBackendOutcome private_messages(Page& page) {
    auto& call = page.call;
    const std::string letter = param_id(page, "letter_id");
    json row = call.db.query_one("SELECT * FROM letters WHERE id = ?", {letter});
    if (row.is_null() ||
        (Row::text(row, "uid_low") != call.viewer && Row::text(row, "uid_high") != call.viewer))
        return CommunityBackendOutcome::fail(10004, "not a member of the letter");
    // Newest first from the cursor; page 1 is then turned to read oldest first.
    auto outcome = time_page(page,
                             "SELECT *, created_at AS k FROM messages WHERE letter_id = ? AND "
                             "(created_at, id) < (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?",
                             {letter}, Records::message_from_row);
    if (outcome.failed() || page.cursor.given)
        return outcome;
    auto& items = outcome.data["items"];
    std::reverse(items.begin(), items.end());
    call.db.run(
        "INSERT INTO letter_reads(letter_id, uid, read_up_to) VALUES(?, ?, ?) "
        "ON CONFLICT(letter_id, uid) DO UPDATE SET read_up_to = excluded.read_up_to",
        {letter, call.viewer, call.now});
    return outcome;
}

CommunityBackendOutcome feed_comments(Page& page) {
    const std::string feed = param_id(page, "feed_id");
    const std::string commenter = Args::id(page.params, "uid").value_or("");
    if (Args::integer(page.params, "order").value_or(0) == 1) {
        // Oldest first: the cursor key is negated so the same "<" walks forward in time.
        return time_page(page,
                         "SELECT *, -created_at AS k FROM comments WHERE feed_id = ? AND "
                         "status < 2 AND (? = '' OR creator = ?2) AND (-created_at, id) < (?, ?) "
                         "ORDER BY created_at ASC, id DESC LIMIT ?",
                         {feed, commenter}, comment_row);
    }
    return time_page(page,
                     "SELECT *, created_at AS k FROM comments WHERE feed_id = ? AND status < 2 AND "
                     "(? = '' OR creator = ?2) AND (created_at, id) < (?, ?) "
                     "ORDER BY created_at DESC, id DESC LIMIT ?",
                     {feed, commenter}, comment_row);
}

CommunityBackendOutcome one_feed(Page& page) {
    json feed = Records::feed(page.call, param_id(page, "feed_id"));
    if (feed.is_null())
        return CommunityBackendOutcome::fail(20002, "no such post");
    return items_page(json::array({feed}), false, nullptr);
}

CommunityBackendOutcome user_profile(Page& page) {
    std::string uid = param_id(page, "uid");
    if (uid.empty()) {
        json row = page.call.db.query_one("SELECT uid FROM users WHERE source_uid = ?",
                                          {Args::text(page.params, "source_uid").value_or("")});
        uid = Row::text(row, "uid");
    }
    json user = Records::user(page.call, uid);
    if (user.is_null())
        return CommunityBackendOutcome::fail(10002, "user does not exist");
    return items_page(json::array({user}), false, nullptr);
}

json like_row(CommunityBackendCall& call, const json& row) {
    return {{"id", Row::text(row, "id")},
            {"creator", Records::user(call, Row::text(row, "uid"))},
            {"feed", Records::feed(call, Row::text(row, "feed_id"))},
            {"create_time", Row::integer(row, "created_at")}};
}

json album_row(CommunityBackendCall& call, const json& row) {
    json feed = Records::feed(call, Row::text(row, "feed_id"));
    return {{"id", Row::text(row, "feed_id")},
            {"image_urls", feed.is_null() ? json::array() : feed["image_urls"]},
            {"create_time", Row::integer(row, "created_at")}};
}

json notice_row(CommunityBackendCall& call, const json& row) {
    return {{"id", Row::text(row, "id")},
            {"content", Row::text(row, "content")},
            {"creator", Records::user(call, Row::text(row, "creator"))},
            {"create_time", Row::integer(row, "created_at")}};
}

json letter_row(CommunityBackendCall& call, const json& row) {
    return Records::letter(call, Row::text(row, "id"));
}

// A ranked search by one keyword (bound as ?1); "" lists nothing.
CommunityBackendOutcome keyword_page(Page& page, const char* sql, const RowMapper& map) {
    const auto keyword = Args::text(page.params, "keywords").value_or("");
    if (keyword.empty())
        return items_page(json::array(), false, nullptr);
    return offset_page(page, sql, {keyword}, map);
}

using Handler = std::function<CommunityBackendOutcome(Page&)>;

struct Kind {
    bool login;
    bool posts;
    Handler handler;
};

// What a plain list binds ahead of its cursor.
enum class Bound { Nothing, Viewer, TopicId, Uid, FeedId };

SqlParams bound(Page& page, Bound what) {
    switch (what) {
        case Bound::Viewer:
            return {page.call.viewer};
        case Bound::TopicId:
            return {param_id(page, "topic_id")};
        case Bound::Uid:
            return {param_id(page, "uid")};
        case Bound::FeedId:
            return {param_id(page, "feed_id")};
        case Bound::Nothing:
            break;
    }
    return {};
}

enum class Paging { Time, Offset };

// A list that is one query: paged by time (the sql ends "(k, id) < (?, ?) ... LIMIT ?") or by
// offset ("LIMIT ? OFFSET ?"), optionally marking its kind read on page 1.
Kind query(bool login,
           bool posts,
           Paging paging,
           const char* sql,
           Bound what,
           RowMapper map,
           const char* marks = nullptr) {
    return {login, posts, [=](Page& p) {
                auto outcome = paging == Paging::Time ? time_page(p, sql, bound(p, what), map)
                                                      : offset_page(p, sql, bound(p, what), map);
                return marks ? marking(p, marks, std::move(outcome)) : outcome;
            }};
}

Kind feeds(bool login, const char* sql, Bound what, const char* marks = nullptr) {
    return query(login, true, Paging::Time, sql, what, feed_row, marks);
}

const std::map<std::string, Kind>& kinds() {
    using P = Paging;
    using B = Bound;
    static const auto* table = new std::map<std::string, Kind>{
        {"TopicFeeds",
         {false, true,
          [](Page& p) {
              // Order 1 lists by last reply; every other order by creation.
              static const Kind by_reply = feeds(
                  false,
                  "SELECT f.*, f.last_reply_at AS k FROM feeds f JOIN feed_topics ft ON ft.feed_id "
                  "= f.id WHERE ft.topic_id = ? AND f.status < 2 AND (f.last_reply_at, f.id) < (?, "
                  "?) ORDER BY f.last_reply_at DESC, f.id DESC LIMIT ?",
                  B::TopicId);
              static const Kind by_time = feeds(
                  false,
                  "SELECT f.*, f.created_at AS k FROM feeds f JOIN feed_topics ft ON ft.feed_id = "
                  "f.id WHERE ft.topic_id = ? AND f.status < 2 AND (f.created_at, f.id) < (?, ?) "
                  "ORDER BY f.created_at DESC, f.id DESC LIMIT ?",
                  B::TopicId);
              return Args::integer(p.params, "order").value_or(0) == 1 ? by_reply.handler(p)
                                                                       : by_time.handler(p);
          }}},
        {"TopicTopFeeds",
         feeds(false,
               "SELECT f.*, f.top_at AS k FROM feeds f JOIN feed_topics ft ON ft.feed_id = f.id "
               "WHERE ft.topic_id = ? AND f.status < 2 AND (f.top_bits & 4) <> 0 AND (f.top_at, "
               "f.id) < (?, ?) ORDER BY f.top_at DESC, f.id DESC LIMIT ?",
               B::TopicId)},
        {"TopicRecommendedFeeds",
         feeds(
             false,
             "SELECT f.*, f.created_at AS k FROM feeds f JOIN feed_topics ft ON ft.feed_id = f.id "
             "WHERE ft.topic_id = ? AND f.status < 2 AND f.recommended = 1 AND (f.created_at, "
             "f.id) < (?, ?) ORDER BY f.created_at DESC, f.id DESC LIMIT ?",
             B::TopicId)},
        {"TopicHotFeeds",
         {false, true, [](Page& p) { return hot_feeds(p, param_id(p, "topic_id")); }}},
        {"HotFeeds", {false, true, [](Page& p) { return hot_feeds(p, ""); }}},
        {"TopFeeds",
         feeds(false,
               "SELECT *, top_at AS k FROM feeds WHERE status < 2 AND (top_bits & 2) <> 0 AND "
               "(top_at, id) < (?, ?) ORDER BY top_at DESC, id DESC LIMIT ?",
               B::Nothing)},
        {"RecommendedFeeds",
         feeds(false,
               "SELECT *, created_at AS k FROM feeds WHERE status < 2 AND recommended = 1 AND "
               "(created_at, id) < (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?",
               B::Nothing)},
        {"NewFeeds",
         feeds(false,
               "SELECT *, created_at AS k FROM feeds WHERE status < 2 AND (created_at, id) < (?, "
               "?) ORDER BY created_at DESC, id DESC LIMIT ?",
               B::Nothing)},
        {"FollowedFeeds",
         feeds(true,
               "SELECT *, created_at AS k FROM feeds WHERE status < 2 AND (creator = ?1 OR creator "
               "IN (SELECT followee FROM user_follows WHERE follower = ?1) OR id IN (SELECT "
               "ft.feed_id FROM feed_topics ft JOIN topic_follows tf ON tf.topic_id = ft.topic_id "
               "WHERE tf.uid = ?1)) AND (created_at, id) < (?, ?) ORDER BY created_at DESC, id "
               "DESC LIMIT ?",
               B::Viewer)},
        {"FriendFeeds",
         feeds(true,
               "SELECT *, created_at AS k FROM feeds WHERE status < 2 AND (creator = ?1 OR creator "
               "IN (SELECT a.followee FROM user_follows a JOIN user_follows b ON b.follower = "
               "a.followee AND b.followee = a.follower WHERE a.follower = ?1)) AND (created_at, "
               "id) < (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?",
               B::Viewer)},
        {"UserFeeds",
         feeds(false,
               "SELECT *, created_at AS k FROM feeds WHERE creator = ? AND status < 2 AND "
               "(created_at, id) < (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?",
               B::Uid)},
        {"FeedSearch", {false, true, feed_search}},
        {"NearbyFeeds", {false, true, nearby_feeds}},
        {"FavouriteFeeds",
         feeds(true,
               "SELECT f.*, fav.created_at AS k FROM favourites fav JOIN feeds f ON f.id = "
               "fav.feed_id WHERE fav.uid = ? AND (fav.created_at, f.id) < (?, ?) ORDER BY "
               "fav.created_at DESC, f.id DESC LIMIT ?",
               B::Viewer)},
        {"MentionFeeds",
         feeds(
             true,
             "SELECT f.*, f.created_at AS k FROM feed_mentions m JOIN feeds f ON f.id = m.feed_id "
             "WHERE m.uid = ? AND f.status < 2 AND (f.created_at, f.id) < (?, ?) ORDER BY "
             "f.created_at DESC, f.id DESC LIMIT ?",
             B::Viewer, "mentions")},
        {"OneFeed", {false, false, one_feed}},
        {"UserProfile", {false, false, user_profile}},
        {"Followings",
         query(
             false, false, P::Time,
             "SELECT followee AS uid, followee AS id, created_at AS k FROM user_follows WHERE "
             "follower = ? AND (created_at, followee) < (?, ?) ORDER BY created_at DESC, followee "
             "DESC LIMIT ?",
             B::Uid, user_by_uid)},
        {"Fans",
         query(
             false, false, P::Time,
             "SELECT follower AS uid, follower AS id, created_at AS k FROM user_follows WHERE "
             "followee = ? AND (created_at, follower) < (?, ?) ORDER BY created_at DESC, follower "
             "DESC LIMIT ?",
             B::Uid, user_by_uid)},
        {"RecommendedUsers",
         query(false, false, P::Offset,
               "SELECT u.uid FROM users u WHERE u.uid <> ?1 AND u.banned = 0 AND u.uid NOT IN "
               "(SELECT followee FROM user_follows WHERE follower = ?1) ORDER BY u.recommended "
               "DESC, (SELECT count(*) FROM user_follows WHERE followee = u.uid) DESC, u.uid LIMIT "
               "? OFFSET ?",
               B::Viewer, user_by_uid)},
        {"TopicActiveUsers",
         {false, false,
          [](Page& p) {
              return offset_page(
                  p,
                  "SELECT uid, count(*) AS n FROM (SELECT f.creator AS uid FROM feeds f JOIN "
                  "feed_topics ft ON ft.feed_id = f.id WHERE ft.topic_id = ?1 AND f.created_at "
                  ">= ?2 UNION ALL SELECT c.creator FROM comments c JOIN feed_topics ft ON "
                  "ft.feed_id = c.feed_id WHERE ft.topic_id = ?1 AND c.created_at >= ?2) GROUP "
                  "BY uid ORDER BY n DESC, uid LIMIT ? OFFSET ?",
                  {param_id(p, "topic_id"), p.call.now - 30 * day_ms}, user_by_uid);
          }}},
        {"UserSearch",
         {false, false,
          [](Page& p) {
              return keyword_page(
                  p,
                  "SELECT u.uid FROM users u WHERE instr(lower(u.name), lower(?1)) > 0 ORDER BY "
                  "lower(u.name) = lower(?1) DESC, (SELECT count(*) FROM user_follows WHERE "
                  "followee = u.uid) DESC, u.uid LIMIT ? OFFSET ?",
                  user_by_uid);
          }}},
        {"NearbyUsers", {false, false, nearby_users}},
        {"AllTopics", query(false, false, P::Offset,
                            "SELECT * FROM topics ORDER BY sort_order, name LIMIT ? OFFSET ?",
                            B::Nothing, topic_row)},
        {"RecommendedTopics", query(false, false, P::Offset,
                                    "SELECT * FROM topics WHERE recommended = 1 ORDER BY "
                                    "sort_order, name LIMIT ? OFFSET ?",
                                    B::Nothing, topic_row)},
        {"FollowedTopics",
         query(false, false, P::Time,
               "SELECT t.*, tf.created_at AS k FROM topic_follows tf JOIN topics t ON t.id = "
               "tf.topic_id WHERE tf.uid = ? AND (tf.created_at, t.id) < (?, ?) ORDER BY "
               "tf.created_at DESC, t.id DESC LIMIT ?",
               B::Uid, topic_row)},
        {"TopicSearch",
         {false, false,
          [](Page& p) {
              return keyword_page(p,
                                  "SELECT * FROM topics WHERE instr(lower(name), lower(?1)) > 0 OR "
                                  "instr(lower(description), lower(?1)) > 0 ORDER BY lower(name) = "
                                  "lower(?1) DESC, sort_order, name LIMIT ? OFFSET ?",
                                  topic_row);
          }}},
        {"FeedComments", {false, false, feed_comments}},
        {"FeedLikes",
         query(false, false, P::Time,
               "SELECT feed_id || uid AS id, feed_id, uid, created_at, created_at AS k FROM "
               "feed_likes WHERE feed_id = ? AND (created_at, feed_id || uid) < (?, ?) ORDER BY "
               "created_at DESC, id DESC LIMIT ?",
               B::FeedId, like_row)},
        {"ReceivedComments",
         query(true, false, P::Time,
               "SELECT c.*, c.created_at AS k FROM comments c JOIN feeds f ON f.id = c.feed_id "
               "WHERE (f.creator = ?1 OR c.reply_uid = ?1) AND c.creator <> ?1 AND c.status < 2 "
               "AND (c.created_at, c.id) < (?, ?) ORDER BY c.created_at DESC, c.id DESC LIMIT ?",
               B::Viewer, comment_row, "comments")},
        {"SentComments",
         query(true, false, P::Time,
               "SELECT *, created_at AS k FROM comments WHERE creator = ? AND status < 2 AND "
               "(created_at, id) < (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?",
               B::Viewer, comment_row)},
        {"ReceivedLikes",
         query(true, false, P::Time,
               "SELECT l.feed_id || l.uid AS id, l.feed_id, l.uid, l.created_at, l.created_at AS k "
               "FROM feed_likes l JOIN feeds f ON f.id = l.feed_id WHERE f.creator = ?1 AND l.uid "
               "<> ?1 AND (l.created_at, l.feed_id || l.uid) < (?, ?) ORDER BY l.created_at DESC, "
               "id DESC LIMIT ?",
               B::Viewer, like_row, "likes")},
        {"SystemNotices",
         query(true, false, P::Time,
               "SELECT *, created_at AS k FROM system_notices WHERE (target_uid IS NULL OR "
               "target_uid = ?) AND (created_at, id) < (?, ?) ORDER BY created_at DESC, id DESC "
               "LIMIT ?",
               B::Viewer, notice_row, "admin")},
        {"PrivateLetters",
         query(true, false, P::Time,
               "SELECT id, updated_at AS k FROM letters WHERE (uid_low = ?1 OR uid_high = ?1) AND "
               "(updated_at, id) < (?, ?) ORDER BY updated_at DESC, id DESC LIMIT ?",
               B::Viewer, letter_row)},
        {"PrivateMessages", {true, false, private_messages}},
        {"UserAlbum",
         query(
             false, false, P::Time,
             "SELECT feed_id, feed_id AS id, created_at, created_at AS k FROM albums WHERE uid = "
             "? AND (created_at, feed_id) < (?, ?) ORDER BY created_at DESC, feed_id DESC LIMIT ?",
             B::Uid, album_row)},
        {"NearbyPlaces", {false, false, nearby_places}},
    };
    return *table;
}

}  // namespace

bool CommunityBackendLists::needs_login(const std::string& kind) {
    auto it = kinds().find(kind);
    return it != kinds().end() && it->second.login;
}

bool CommunityBackendLists::lists_posts(const std::string& kind) {
    auto it = kinds().find(kind);
    return it != kinds().end() && it->second.posts;
}

double CommunityBackendLists::distance_metres(double lat1, double lon1, double lat2, double lon2) {
    constexpr double earth_radius = 6371000;
    const double to_radians = M_PI / 180;
    const double dlat = (lat2 - lat1) * to_radians;
    const double dlon = (lon2 - lon1) * to_radians;
    const double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(lat1 * to_radians) * std::cos(lat2 * to_radians) *
                         std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * earth_radius * std::asin(std::min(1.0, std::sqrt(a)));
}

CommunityBackendOutcome CommunityBackendLists::list(CommunityBackendCall& call) {
    const auto kind_name = Args::text(call.args, "kind").value_or("");
    auto kind = kinds().find(kind_name);
    if (kind == kinds().end())
        return CommunityBackendOutcome::fail(90001, "unknown list kind");
    auto params_it = call.args.find("params");
    static const json no_params = json::object();
    const json& params =
        params_it != call.args.end() && params_it->is_object() ? *params_it : no_params;
    auto cursor = decode_cursor(call.args.value("cursor", json()));
    if (!cursor)
        return CommunityBackendOutcome::fail(90001, "bad cursor");
    if (kind->second.login && call.viewer.empty())
        return CommunityBackendOutcome::fail(10003, "not logged in");
    const bool visitor_more = !kind->second.posts || call.config.visitor_reads_feeds;
    if (call.viewer.empty() && cursor->given && !visitor_more)
        return CommunityBackendOutcome::fail(10003, "visitors read page 1 only");
    int64_t count = Args::integer(call.args, "count").value_or(20);
    if (count <= 0 || count > max_page_size)
        count = max_page_size;
    Page page{call, params, static_cast<int>(count), *cursor};
    auto outcome = kind->second.handler(page);
    if (!outcome.failed() && outcome.page.is_object())
        outcome.page["visitor_can_read_more"] = visitor_more;
    return outcome;
}
