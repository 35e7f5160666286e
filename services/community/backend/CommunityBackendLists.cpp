#include "services/community/backend/CommunityBackendLists.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Text.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/backend/CommunityBackendConfig.h"
#include "services/community/backend/CommunityBackendRecords.h"
#include "services/community/backend/CommunityBackendRow.h"
#include "services/community/common/CommunityBase64.h"
#include "services/community/common/CommunityDatabase.h"
#include "services/community/common/CommunitySearchKeywords.h"

using nlohmann::json;
using Row = CommunityBackendRow;
using Args = CommunityBackendArgs;
using Records = CommunityBackendRecords;

namespace {

constexpr int max_page_size = 100;
constexpr double nearby_feeds_metres = 50000;
constexpr double nearby_places_metres = 5000;
// The sphere distances are measured on, and a degree of latitude on it.
constexpr double earth_radius_metres = 6371000;
constexpr double metres_per_degree = earth_radius_metres * M_PI / 180;
constexpr int max_places = 50;
constexpr int64_t day_ms = 24LL * 3600 * 1000;
constexpr int64_t position_max_age_ms = 7 * day_ms;
// Keywords over their bounds: the screens say the text's length is wrong (内容长度不符合要求).
constexpr int keywords_too_long_code = 20008;

// Where a page starts: after (k, id) in a time order, after (k, t, id) in a ranked one that ties
// on time, or at an offset in a short ranked one.
struct Cursor {
    int64_t k = std::numeric_limits<int64_t>::max();
    int64_t t = std::numeric_limits<int64_t>::max();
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
    cursor.t = Args::integer(*value, "t").value_or(cursor.t);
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

// One of the indexed walks a merged list is made of: the sql selects "k" and "id" newest first
// and ends "(k, id) < (?, ?) ... LIMIT ?"; the cursor and the row count are bound after
// `params`.
struct Source {
    const char* sql;
    SqlParams params;
};

using Key = std::pair<int64_t, std::string>;

// A time list that is the union of a few sources (a viewer's followings, topics, ...): each is
// read from the cursor for one page, their keys are merged newest first, and only the page's
// rows are read whole with `row_sql` (bound to the id).
CommunityBackendOutcome merged_page(Page& page,
                                    const std::vector<Source>& sources,
                                    const char* row_sql,
                                    const RowMapper& map) {
    std::vector<Key> keys;
    for (const auto& source : sources) {
        SqlParams params = source.params;
        params.push_back(page.cursor.k);
        params.push_back(page.cursor.id);
        params.push_back(static_cast<int64_t>(page.count + 1));
        auto rows = page.call.db.query(source.sql, params);
        if (!rows)
            return store_failure(page);
        for (const auto& row : *rows)
            keys.emplace_back(Row::integer(row, "k"), Row::text(row, "id"));
    }
    std::sort(keys.begin(), keys.end(), std::greater<>());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const bool has_next = static_cast<int>(keys.size()) > page.count;
    if (has_next)
        keys.resize(static_cast<size_t>(page.count));
    json items = json::array();
    for (const auto& [k, id] : keys) {
        json row = page.call.db.query_one(row_sql, {id});
        if (!row.is_null())
            items.push_back(map(page.call, row));
    }
    json cursor;
    if (!keys.empty())
        cursor = encode_cursor({{"k", keys.back().first}, {"id", keys.back().second}});
    return items_page(std::move(items), has_next, std::move(cursor));
}

// Users the list's sources are read for, from a query bound to the viewer.
std::optional<std::vector<std::string>> ids_of(Page& page, const char* sql, const char* column) {
    auto rows = page.call.db.query(sql, {page.call.viewer});
    if (!rows)
        return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& row : *rows)
        ids.push_back(Row::text(row, column));
    return ids;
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

// Keywords a search may not run with, refused as the client's own input rather than a store
// failure.
std::optional<CommunityBackendOutcome> refuse_keywords(const std::string& keywords) {
    switch (CommunitySearchKeywords::check(keywords)) {
        case CommunitySearchKeywords::Fault::None:
            return std::nullopt;
        case CommunitySearchKeywords::Fault::TooLong:
            return CommunityBackendOutcome::fail(keywords_too_long_code, "keywords too long");
        case CommunitySearchKeywords::Fault::TooManyWords:
            return CommunityBackendOutcome::fail(keywords_too_long_code, "too many keywords");
        case CommunitySearchKeywords::Fault::HoldsNul:
            return CommunityBackendOutcome::fail(90001, "keywords hold a NUL");
    }
    return std::nullopt;
}

// Search keywords: space-separated, ASCII case-insensitive, all must match.
bool contains_all(const std::string& text, const std::vector<std::string>& keywords) {
    const std::string lower = lx::Text::lowercase(text);
    return std::all_of(keywords.begin(), keywords.end(), [&](const std::string& keyword) {
        return lower.find(keyword) != std::string::npos;
    });
}

size_t code_points(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The trigram index finds words of three characters or more: each such keyword as a quoted
// phrase, all of them required.
std::string match_expression(const std::vector<std::string>& keywords) {
    std::string expression;
    for (const auto& keyword : keywords) {
        if (code_points(keyword) < 3)
            continue;
        if (!expression.empty())
            expression += " AND ";
        expression += '"';
        for (char c : keyword)
            expression += c == '"' ? std::string("\"\"") : std::string(1, c);
        expression += '"';
    }
    return expression;
}

// Posts of a walk newest first from the cursor, in batches, kept when they hold every keyword,
// until a page and one more are found, the walk ends or `max_read` posts were read. The sql
// selects the walk's key, the id, status and the text a reader sees (`feed_search_texts`), in
// that order, ends "< ? ... LIMIT ?"
// and is bound to `params`, the walk's position and the batch size. A walk stopped by its bound
// answers the posts it found with a cursor where it stopped, so the next page goes on from
// there without skipping or repeating a post.
CommunityBackendOutcome filtered_walk(Page& page,
                                      const char* sql,
                                      const SqlParams& params,
                                      bool by_id_too,
                                      const std::vector<std::string>& keywords,
                                      int64_t max_read) {
    std::vector<Key> matches;
    Key position{page.cursor.k, page.cursor.id};
    int64_t read = 0;
    // Most walks find a page in their first rows: the first batch is a page and one more.
    int64_t batch = page.count + 1;
    bool ended = false;
    while (static_cast<int>(matches.size()) <= page.count && !ended && read < max_read) {
        SqlParams bound = params;
        bound.push_back(position.first);
        if (by_id_too)
            bound.push_back(position.second);
        bound.push_back(std::min(batch, max_read - read));
        int64_t rows = 0;
        const bool ok = page.call.db.each(sql, bound, [&](const CommunityDatabase::Columns& row) {
            ++rows;
            if (static_cast<int>(matches.size()) > page.count)
                return;
            position = {row.integer(0), row.text(1)};
            if (row.integer(2) < 2 && contains_all(row.text(3), keywords))
                matches.push_back(position);
        });
        if (!ok)
            return store_failure(page);
        ended = rows < std::min(batch, max_read - read);
        read += rows;
        batch = std::min<int64_t>(batch * 4, 2000);
    }
    const bool has_next = static_cast<int>(matches.size()) > page.count || !ended;
    if (static_cast<int>(matches.size()) > page.count) {
        matches.resize(static_cast<size_t>(page.count));
        position = matches.back();
    }
    json items = json::array();
    for (const auto& [k, id] : matches) {
        json row = page.call.db.query_one("SELECT * FROM feeds WHERE id = ?", {id});
        if (!row.is_null())
            items.push_back(feed_row(page.call, row));
    }
    return items_page(std::move(items), has_next,
                      encode_cursor({{"k", position.first}, {"id", position.second}}));
}

// Posts whose shown text holds every keyword, latest stored first. Keywords of three characters or
// more are looked up in the trigram index, so only posts holding them are read. Keywords that are
// all shorter are matched against the posts newest first. Either walk reads a bounded number of
// posts a page (a shorter keyword beside a longer one may hold none of the index's matches): a
// rare keyword may give a short or empty page with more to come.
CommunityBackendOutcome feed_search(Page& page) {
    const std::string text = Args::text(page.params, "keywords").value_or("");
    if (auto refused = refuse_keywords(text))
        return *refused;
    std::vector<std::string> keywords;
    for (auto& word : lx::Text::split(text, " ")) {
        if (!word.empty())
            keywords.push_back(lx::Text::lowercase(word));
    }
    if (keywords.empty())
        return items_page(json::array(), false, nullptr);
    const std::string match = match_expression(keywords);
    if (match.empty()) {
        return filtered_walk(page,
                             "SELECT created_at, id, status, body FROM feed_search_texts WHERE "
                             "(created_at, id) < (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?",
                             {}, true, keywords, page.call.config.search_scan_limit);
    }
    return filtered_walk(page,
                         "SELECT s.rowid, f.id, f.status, s.body FROM feed_search s "
                         "JOIN feeds f ON f.id = s.feed_id WHERE feed_search MATCH ? AND s.rowid "
                         "< ? ORDER BY s.rowid DESC LIMIT ?",
                         {match}, false, keywords, page.call.config.search_scan_limit);
}

// The hot windows a list may ask for, in days; others read as a week.
int64_t hot_window(Page& page) {
    const int64_t days = Args::integer(page.params, "days").value_or(7);
    return days == 1 || days == 3 || days == 7 || days == 30 ? days : 7;
}

// The posts of the window by score (likes, then comments twice and forwards three times), from
// the ranking of the last 30 days' posts: all of them (topic "") or one topic's. A shorter
// window skips the older posts as it walks the ranking.
CommunityBackendOutcome hot_feeds(Page& page, const std::string& topic) {
    constexpr int64_t kept_ms = 30 * day_ms;
    const int64_t since = page.call.now - hot_window(page) * day_ms;
    // Posts older than the longest window leave the ranking as newer ones are stored, and those
    // that aged since the last post before it is read.
    if (!page.call.db.run("DELETE FROM feed_hot WHERE created_at < ?", {page.call.now - kept_ms}))
        return store_failure(page);
    auto rows = query_page(
        page,
        "SELECT f.*, h.score AS k, h.created_at AS t FROM feed_hot h JOIN feeds f ON f.id = "
        "h.feed_id WHERE h.topic_id = ? AND h.created_at >= ? AND f.status < 2 AND (h.score, "
        "h.created_at, h.feed_id) < (?, ?, ?) ORDER BY h.score DESC, h.created_at DESC, "
        "h.feed_id DESC LIMIT ?",
        {topic, since, page.cursor.k, page.cursor.t, page.cursor.id,
         static_cast<int64_t>(page.count + 1)});
    if (!rows)
        return store_failure(page);
    json cursor;
    if (!rows->rows.empty()) {
        const json& last = rows->rows.back();
        cursor = encode_cursor({{"k", Row::integer(last, "k")},
                                {"t", Row::integer(last, "t")},
                                {"id", Row::text(last, "id")}});
    }
    return items_page(mapped(page, rows->rows, feed_row), rows->has_next, std::move(cursor));
}

// Nearest first by (distance, id) after the cursor. Boxes around the point grow from 100 metres
// by half again each step until the circle inside one holds a page past the cursor, or the box
// reaches the list's radius, so a page reads the posts near the point, never every post of a
// city. Each step takes only the ring its box adds around the one before (by the lower corners
// the index keeps), so a page takes each post of its last box once.
//
// A box near a busy place holds thousands of posts for a page of 20, so the walk reads only
// what the index keeps in its own nodes: the row and the corners, which are 32-bit floats
// rounded outwards, so each post's exact place lies between them and its distance within the
// corners' distance of the distance to their middle. The exact place is looked up only for the
// posts whose bounds can reach the page, nearest bound first, until none can.
CommunityBackendOutcome nearby_feeds(Page& page) {
    auto location = location_param(page);
    if (!location)
        return CommunityBackendOutcome::fail(90001, "location missing");
    // Plain names, not a structured binding: the strip reader's lambda captures them.
    const double lat = location->first;
    const double lon = location->second;
    const Key after = page.cursor.given ? Key{page.cursor.k, page.cursor.id} : Key{-1, ""};
    struct Candidate {
        double nearest;   // metres, at least
        double farthest;  // metres, at most
        int64_t row;
    };
    std::vector<Candidate> candidates;  // possibly past the cursor, from every box read so far
    struct Box {
        double south, north, west, east;
    };
    // One query a box: the rows of the box read before were taken then and are passed over, which
    // costs less than the index walks of the four strips around it when few rows are near.
    auto read_ring = [&](const Box& box, const std::optional<Box>& inner) {
        return page.call.db.each(
            "SELECT id, min_lat, max_lat, min_lon, max_lon FROM feed_places WHERE min_lat >= ? AND "
            "min_lat < ? AND min_lon >= ? AND min_lon < ?",
            {box.south, box.north, box.west, box.east}, [&](const CommunityDatabase::Columns& row) {
                const double south_edge = row.real(1), north_edge = row.real(2);
                const double west_edge = row.real(3), east_edge = row.real(4);
                if (inner && south_edge >= inner->south && south_edge < inner->north &&
                    west_edge >= inner->west && west_edge < inner->east)
                    return;
                const double middle = CommunityBackendLists::distance_metres(
                    lat, lon, (south_edge + north_edge) / 2, (west_edge + east_edge) / 2);
                // No point of the corners' box is farther from its middle than the way along
                // its two sides (a degree of longitude is at most a degree of latitude), plus a
                // hair for rounding.
                const double spread =
                    (north_edge - south_edge + east_edge - west_edge) * metres_per_degree + 1e-6;
                const Candidate candidate{middle - spread, middle + spread, row.integer(0)};
                if (std::lround(candidate.farthest) >= after.first)
                    candidates.push_back(candidate);
            });
    };
    std::optional<Box> before;
    double radius = 100;
    int64_t complete = 0;
    bool last = false;
    for (;; radius = std::min(radius * 1.5, nearby_feeds_metres)) {
        last = radius >= nearby_feeds_metres;
        // Rows up to this rounded distance are all inside the box.
        complete = last ? std::lround(radius) : static_cast<int64_t>(radius) - 1;
        // The index keeps corners as 32-bit floats, so the box is read a little larger.
        const double dlat = radius / 111320.0 + 1e-4;
        const double dlon = radius / (111320.0 * std::max(0.01, std::cos(lat * M_PI / 180))) + 1e-4;
        const Box box{lat - dlat, lat + dlat, lon - dlon, lon + dlon};
        if (!read_ring(box, before))
            return store_failure(page);
        before = box;
        if (last)
            break;
        // Only posts surely past the cursor and surely inside the circle count towards a page.
        const auto sure = std::count_if(candidates.begin(), candidates.end(), [&](const auto& c) {
            return std::lround(c.nearest) > after.first && std::lround(c.farthest) <= complete;
        });
        if (sure > page.count)
            break;
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.nearest < b.nearest; });
    // The page and one more, by exact (rounded metres, id), kept in order.
    const auto wanted = static_cast<size_t>(page.count) + 1;
    std::vector<Key> found;
    for (const auto& candidate : candidates) {
        if (found.size() == wanted && std::lround(candidate.nearest) > found.back().first)
            break;
        // The post's own row, by the row the index names it by: the index's copy of the place
        // is read through a statement SQLite prepares again for every lookup.
        const bool read = page.call.db.each(
            "SELECT id, lat, lon FROM feeds WHERE rowid = ?", {candidate.row},
            [&](const CommunityDatabase::Columns& row) {
                const double metres =
                    CommunityBackendLists::distance_metres(lat, lon, row.real(1), row.real(2));
                Key key{std::lround(metres), row.text(0)};
                if (key <= after || (last ? metres > radius : key.first > complete))
                    return;
                found.insert(std::upper_bound(found.begin(), found.end(), key), std::move(key));
                if (found.size() > wanted)
                    found.pop_back();
            });
        if (!read)
            return store_failure(page);
    }
    const bool has_next = found.size() > static_cast<size_t>(page.count);
    if (has_next)
        found.resize(static_cast<size_t>(page.count));
    json items = json::array();
    for (const auto& [metres, id] : found) {
        json row = page.call.db.query_one("SELECT * FROM feeds WHERE id = ?", {id});
        if (row.is_null())
            continue;
        row["distance"] = metres;
        items.push_back(feed_row(page.call, row));
    }
    json cursor;
    if (!found.empty())
        cursor = encode_cursor({{"k", found.back().first}, {"id", found.back().second}});
    return items_page(std::move(items), has_next, std::move(cursor));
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
        // Oldest first: the walk goes up from the cursor, which starts before every comment.
        Page oldest = page;
        if (!page.cursor.given) {
            oldest.cursor.k = std::numeric_limits<int64_t>::min();
            oldest.cursor.id.clear();
        }
        return time_page(oldest,
                         "SELECT *, created_at AS k FROM comments WHERE feed_id = ? AND "
                         "status < 2 AND (? = '' OR creator = ?2) AND (created_at, id) > (?, ?) "
                         "ORDER BY created_at ASC, id ASC LIMIT ?",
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
    if (auto refused = refuse_keywords(keyword))
        return *refused;
    if (keyword.empty())
        return items_page(json::array(), false, nullptr);
    return offset_page(page, sql, {keyword}, map);
}

constexpr const char* posts_by =
    "SELECT id, created_at AS k FROM feeds WHERE creator = ? AND status < 2 AND (created_at, id) "
    "< (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?";
constexpr const char* posts_of_topic =
    "SELECT ft.feed_id AS id, ft.created_at AS k FROM feed_topics ft JOIN feeds f ON f.id = "
    "ft.feed_id WHERE ft.topic_id = ? AND f.status < 2 AND (ft.created_at, ft.feed_id) < (?, ?) "
    "ORDER BY ft.created_at DESC, ft.feed_id DESC LIMIT ?";
constexpr const char* post_row = "SELECT * FROM feeds WHERE id = ?";

// Users by their posts in the topic and comments on its posts over the last 30 days, most
// first. The store counts them as they are written; the entries that aged since the last one
// leave the counts before they are read.
CommunityBackendOutcome topic_active_users(Page& page) {
    if (!page.call.db.run("DELETE FROM topic_activity WHERE at < ?", {page.call.now - 30 * day_ms}))
        return store_failure(page);
    return offset_page(page,
                       "SELECT uid, n FROM topic_active_users WHERE topic_id = ? ORDER BY n "
                       "DESC, uid LIMIT ? OFFSET ?",
                       {param_id(page, "topic_id")}, user_by_uid);
}

// The viewer's own posts and those of the users the viewer follows, then the posts of the
// viewer's topics.
CommunityBackendOutcome followed_feeds(Page& page) {
    auto users = ids_of(page, "SELECT followee FROM user_follows WHERE follower = ?", "followee");
    auto topics = ids_of(page, "SELECT topic_id FROM topic_follows WHERE uid = ?", "topic_id");
    if (!users || !topics)
        return store_failure(page);
    std::vector<Source> sources = {{posts_by, {page.call.viewer}}};
    for (const auto& uid : *users)
        sources.push_back({posts_by, {uid}});
    for (const auto& topic : *topics)
        sources.push_back({posts_of_topic, {topic}});
    return merged_page(page, sources, post_row, feed_row);
}

// The viewer's posts and those of the users who follow the viewer back.
CommunityBackendOutcome friend_feeds(Page& page) {
    auto friends =
        ids_of(page,
               "SELECT a.followee FROM user_follows a JOIN user_follows b ON "
               "b.follower = a.followee AND b.followee = a.follower WHERE a.follower = ?",
               "followee");
    if (!friends)
        return store_failure(page);
    std::vector<Source> sources = {{posts_by, {page.call.viewer}}};
    for (const auto& uid : *friends)
        sources.push_back({posts_by, {uid}});
    return merged_page(page, sources, post_row, feed_row);
}

// Comments others left on the viewer's posts and replies to the viewer elsewhere.
CommunityBackendOutcome received_comments(Page& page) {
    const std::vector<Source> sources = {
        {"SELECT id, created_at AS k FROM comments WHERE feed_creator = ?1 AND creator <> ?1 AND "
         "status < 2 AND (created_at, id) < (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?",
         {page.call.viewer}},
        {"SELECT id, created_at AS k FROM comments WHERE reply_uid = ?1 AND creator <> ?1 AND "
         "status < 2 AND (created_at, id) < (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?",
         {page.call.viewer}}};
    return merged_page(page, sources, "SELECT * FROM comments WHERE id = ?", comment_row);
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
                  "SELECT f.*, ft.last_reply_at AS k FROM feed_topics ft JOIN feeds f ON f.id = "
                  "ft.feed_id WHERE ft.topic_id = ? AND f.status < 2 AND (ft.last_reply_at, "
                  "ft.feed_id) < (?, ?) ORDER BY ft.last_reply_at DESC, ft.feed_id DESC LIMIT ?",
                  B::TopicId);
              static const Kind by_time =
                  feeds(false,
                        "SELECT f.*, ft.created_at AS k FROM feed_topics ft JOIN feeds f ON f.id = "
                        "ft.feed_id WHERE ft.topic_id = ? AND f.status < 2 AND (ft.created_at, "
                        "ft.feed_id) < (?, ?) ORDER BY ft.created_at DESC, ft.feed_id DESC LIMIT ?",
                        B::TopicId);
              return Args::integer(p.params, "order").value_or(0) == 1 ? by_reply.handler(p)
                                                                       : by_time.handler(p);
          }}},
        {"TopicTopFeeds",
         feeds(false,
               "SELECT f.*, ft.top_at AS k FROM feed_topics ft JOIN feeds f ON f.id = ft.feed_id "
               "WHERE ft.topic_id = ? AND ft.top_at IS NOT NULL AND f.status < 2 AND (ft.top_at, "
               "ft.feed_id) < (?, ?) ORDER BY ft.top_at DESC, ft.feed_id DESC LIMIT ?",
               B::TopicId)},
        {"TopicRecommendedFeeds",
         feeds(false,
               "SELECT f.*, ft.created_at AS k FROM feed_topics ft JOIN feeds f ON f.id = "
               "ft.feed_id WHERE ft.topic_id = ? AND ft.recommended = 1 AND f.status < 2 AND "
               "(ft.created_at, ft.feed_id) < (?, ?) ORDER BY ft.created_at DESC, ft.feed_id "
               "DESC LIMIT ?",
               B::TopicId)},
        {"TopicHotFeeds",
         {false, true,
          [](Page& p) {
              const std::string topic = param_id(p, "topic_id");
              return topic.empty() ? items_page(json::array(), false, nullptr)
                                   : hot_feeds(p, topic);
          }}},
        {"HotFeeds", {false, true, [](Page& p) { return hot_feeds(p, ""); }}},
        {"TopFeeds",
         feeds(false,
               "SELECT *, top_at AS k FROM feeds WHERE top_bits <> 0 AND (top_bits & 2) <> 0 AND "
               "status < 2 AND (top_at, id) < (?, ?) ORDER BY top_at DESC, id DESC LIMIT ?",
               B::Nothing)},
        {"RecommendedFeeds",
         feeds(false,
               "SELECT *, created_at AS k FROM feeds WHERE recommended = 1 AND status < 2 AND "
               "(created_at, id) < (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?",
               B::Nothing)},
        {"NewFeeds",
         feeds(false,
               "SELECT *, created_at AS k FROM feeds WHERE status < 2 AND (created_at, id) < (?, "
               "?) ORDER BY created_at DESC, id DESC LIMIT ?",
               B::Nothing)},
        {"FollowedFeeds", {true, true, followed_feeds}},
        {"FriendFeeds", {true, true, friend_feeds}},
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
               "fav.feed_id WHERE fav.uid = ? AND (fav.created_at, fav.feed_id) < (?, ?) ORDER "
               "BY fav.created_at DESC, fav.feed_id DESC LIMIT ?",
               B::Viewer)},
        {"MentionFeeds",
         feeds(
             true,
             "SELECT f.*, m.created_at AS k FROM feed_mentions m JOIN feeds f ON f.id = m.feed_id "
             "WHERE m.uid = ? AND f.status < 2 AND (m.created_at, m.feed_id) < (?, ?) ORDER BY "
             "m.created_at DESC, m.feed_id DESC LIMIT ?",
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
               "DESC, u.fans_count DESC, u.uid LIMIT ? OFFSET ?",
               B::Viewer, user_by_uid)},
        {"TopicActiveUsers", {false, false, topic_active_users}},
        {"UserSearch",
         {false, false,
          [](Page& p) {
              return keyword_page(
                  p,
                  "SELECT u.uid FROM users u WHERE instr(lower(u.name), lower(?1)) > 0 ORDER BY "
                  "lower(u.name) = lower(?1) DESC, u.fans_count DESC, u.uid LIMIT ? OFFSET ?",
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
               "tf.topic_id WHERE tf.uid = ? AND (tf.created_at, tf.topic_id) < (?, ?) ORDER BY "
               "tf.created_at DESC, tf.topic_id DESC LIMIT ?",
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
               "feed_likes WHERE feed_id = ?1 AND (created_at, uid) < (?2, substr(?3, 25)) ORDER "
               "BY created_at DESC, uid DESC LIMIT ?4",
               B::FeedId, like_row)},
        {"ReceivedComments",
         {true, false, [](Page& p) { return marking(p, "comments", received_comments(p)); }}},
        {"SentComments",
         query(true, false, P::Time,
               "SELECT *, created_at AS k FROM comments WHERE creator = ? AND status < 2 AND "
               "(created_at, id) < (?, ?) ORDER BY created_at DESC, id DESC LIMIT ?",
               B::Viewer, comment_row)},
        {"ReceivedLikes",
         query(true, false, P::Time,
               "SELECT feed_id || uid AS id, feed_id, uid, created_at, created_at AS k FROM "
               "feed_likes WHERE feed_creator = ?1 AND uid <> ?1 AND (created_at, feed_id, uid) < "
               "(?2, substr(?3, 1, 24), substr(?3, 25)) ORDER BY created_at DESC, feed_id DESC, "
               "uid DESC LIMIT ?4",
               B::Viewer, like_row, "likes")},
        {"SystemNotices",
         query(true, false, P::Time,
               "SELECT *, created_at AS k FROM system_notices WHERE target_uid = ?1 AND "
               "(created_at, id) < (?2, ?3) UNION ALL SELECT *, created_at AS k FROM "
               "system_notices WHERE target_uid IS NULL AND (created_at, id) < (?2, ?3) ORDER BY "
               "k DESC, id DESC LIMIT ?4",
               B::Viewer, notice_row, "admin")},
        {"PrivateLetters",
         query(true, false, P::Time,
               "SELECT id, updated_at AS k FROM letters WHERE uid_low = ?1 AND (updated_at, id) < "
               "(?2, ?3) UNION ALL SELECT id, updated_at AS k FROM letters WHERE uid_high = ?1 AND "
               "(updated_at, id) < (?2, ?3) ORDER BY k DESC, id DESC LIMIT ?4",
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

double CommunityBackendLists::distance_metres(double lat1, double lon1, double lat2, double lon2) {
    const double to_radians = M_PI / 180;
    const double dlat = (lat2 - lat1) * to_radians;
    const double dlon = (lon2 - lon1) * to_radians;
    const double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(lat1 * to_radians) * std::cos(lat2 * to_radians) *
                         std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * earth_radius_metres * std::asin(std::min(1.0, std::sqrt(a)));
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
