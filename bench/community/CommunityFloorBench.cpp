/*
 * Registers one benchmark per list query that times the bare SQL for that list's first page. It
 * runs against a shared generated store of 1k, 10k or 100k posts, or 1M with LINGXI_BENCH_1M=1.
 * Each FloorCase pairs a query with a builder that makes its bound values from the store's picked
 * topic, viewer, busy post or busy letter. floor_page warms the store through the backend, opens a
 * separate CommunityDatabase connection, binds the values once and counts rows in the timed loop.
 * Registration runs from a namespace-scope initializer, before the benchmark library reads its
 * list.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CommunityScaleStore.h"
#include "services/community/common/CommunityDatabase.h"

// The floor under each list: the index walk of its first page alone, as the sqlite3 shell runs
// it, on a connection of its own to the same store, reading each row in place. What a list costs
// above its floor is the backend's own work: the envelope, the records of the page and the reply.

namespace {

// One query: the suffix of its benchmark name, its SQL text, and a builder for its bound values.
// The builder is called once per run after the store exists, so it can read the store's picked
// ids.
struct FloorCase {
    const char* name;
    const char* sql;
    std::function<SqlParams(CommunityScaleStore&)> params;
};

// The largest int64 stands as the time half of the keyset, so every stored timestamp compares
// below it and the walk starts at the newest row.
constexpr int64_t no_cursor = std::numeric_limits<int64_t>::max();
// Matches the 20 items the list benchmarks ask for, plus the row that tells whether a next page
// exists.
constexpr int64_t rows = 21;  // a page and one more
// Thirty days in milliseconds. Only HotFeeds uses it, as month_ms / 30 * 7, which is seven days,
// 604,800,000 ms.
constexpr int64_t month_ms = 30LL * 24 * 3600 * 1000;

// A first page in time order after what the walk is bound to: no cursor yet, and the rows.
SqlParams time_walk(const std::string& bound = {}) {
    // Values go in placeholder order: the optional owner id, then the cursor time, the cursor id
    // and the limit. An empty bound adds nothing, which suits queries that have no owner. The id
    // "g" sorts after any 24-character lowercase hex id the generator makes, so together with
    // no_cursor it cuts no row off.
    SqlParams params;
    if (!bound.empty())
        params.emplace_back(bound);
    params.emplace_back(no_cursor);
    params.emplace_back(std::string("g"));
    params.emplace_back(rows);
    return params;
}

// Returns the same static list on every call. It lives for the whole process, so the registered
// lambdas can hold references to its elements.
const std::vector<FloorCase>& floor_cases() {
    // ReceivedLikes splits its third value: substr(?3, 1, 24) and substr(?3, 25) read the cursor
    // as a 24-character feed id followed by the uid. With "g" they yield "g" and an empty string.
    static const std::vector<FloorCase> list = {
        {"NewFeeds",
         "SELECT id, created_at FROM feeds WHERE status < 2 AND (created_at, id) < (?, ?) ORDER BY "
         "created_at DESC, id DESC LIMIT ?",
         [](auto&) { return time_walk(); }},
        {"TopicFeeds",
         "SELECT f.id FROM feed_topics ft JOIN feeds f ON f.id = ft.feed_id WHERE ft.topic_id = ? "
         "AND f.status < 2 AND (ft.created_at, ft.feed_id) < (?, ?) ORDER BY ft.created_at DESC, "
         "ft.feed_id DESC LIMIT ?",
         [](auto& s) { return time_walk(s.topic()); }},
        {"TopicRecommendedFeeds",
         "SELECT f.id FROM feed_topics ft JOIN feeds f ON f.id = ft.feed_id WHERE ft.topic_id = ? "
         "AND ft.recommended = 1 AND f.status < 2 AND (ft.created_at, ft.feed_id) < (?, ?) ORDER "
         "BY ft.created_at DESC, ft.feed_id DESC LIMIT ?",
         [](auto& s) { return time_walk(s.topic()); }},
        {"HotFeeds",
         "SELECT f.id FROM feed_hot h JOIN feeds f ON f.id = h.feed_id WHERE h.topic_id = '' AND "
         "h.created_at >= ? AND f.status < 2 ORDER BY h.score DESC, h.created_at DESC, h.feed_id "
         "DESC LIMIT ?",
         [](auto&) {
             // Hot posts of the last seven days, from now_ms minus 604,800,000, ranked by score.
             // This query has no keyset, only the limit.
             return SqlParams{CommunityScaleStore::now_ms - month_ms / 30 * 7, rows};
         }},
        {"UserFeeds",
         "SELECT id FROM feeds WHERE creator = ? AND status < 2 AND (created_at, id) < (?, ?) "
         "ORDER BY created_at DESC, id DESC LIMIT ?",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"FeedSearchCommon",
         "SELECT f.id FROM feed_search s JOIN feeds f ON f.id = s.feed_id WHERE feed_search MATCH "
         "? AND s.rowid < ? ORDER BY s.rowid DESC LIMIT ?",
         [](auto&) {
             // The quoted word is a phrase for the full-text MATCH. A rowid bound of int64 max
             // starts the walk at the newest indexed row.
             return SqlParams{std::string("\"鲁班七号\""), no_cursor, rows};
         }},
        {"NearbyFeeds",
         "SELECT feed_id, lat, lon FROM feed_places WHERE min_lat >= ? AND max_lat <= ? AND "
         "min_lon >= ? AND max_lon <= ?",
         [](auto&) {
             // A box of half a kilometre around the centre of Beijing.
             return SqlParams{39.9087 - 0.0046, 39.9087 + 0.0046, 116.3975 - 0.0060,
                              116.3975 + 0.0060};
         }},
        {"FeedComments",
         "SELECT id FROM comments WHERE feed_id = ? AND status < 2 AND (created_at, id) < (?, ?) "
         "ORDER BY created_at DESC, id DESC LIMIT ?",
         [](auto& s) { return time_walk(s.busy_post()); }},
        {"SentComments",
         "SELECT id FROM comments WHERE creator = ? AND status < 2 AND (created_at, id) < (?, ?) "
         "ORDER BY created_at DESC, id DESC LIMIT ?",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"ReceivedLikes",
         "SELECT feed_id, uid FROM feed_likes WHERE feed_creator = ?1 AND uid <> ?1 AND "
         "(created_at, feed_id, uid) < (?2, substr(?3, 1, 24), substr(?3, 25)) ORDER BY "
         "created_at DESC, feed_id DESC, uid DESC LIMIT ?4",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"Fans",
         "SELECT follower FROM user_follows WHERE followee = ? AND (created_at, follower) < (?, ?) "
         "ORDER BY created_at DESC, follower DESC LIMIT ?",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"TopFeeds",
         "SELECT id FROM feeds WHERE top_bits <> 0 AND (top_bits & 2) <> 0 AND status < 2 AND "
         "(top_at, id) < (?, ?) ORDER BY top_at DESC, id DESC LIMIT ?",
         [](auto&) { return time_walk(); }},
        {"RecommendedFeeds",
         "SELECT id FROM feeds WHERE recommended = 1 AND status < 2 AND (created_at, id) < (?, ?) "
         "ORDER BY created_at DESC, id DESC LIMIT ?",
         [](auto&) { return time_walk(); }},
        {"MentionFeeds",
         "SELECT f.id FROM feed_mentions m JOIN feeds f ON f.id = m.feed_id WHERE m.uid = ? AND "
         "f.status < 2 AND (m.created_at, m.feed_id) < (?, ?) ORDER BY m.created_at DESC, "
         "m.feed_id DESC LIMIT ?",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"FavouriteFeeds",
         "SELECT f.id FROM favourites fav JOIN feeds f ON f.id = fav.feed_id WHERE fav.uid = ? AND "
         "(fav.created_at, fav.feed_id) < (?, ?) ORDER BY fav.created_at DESC, fav.feed_id DESC "
         "LIMIT ?",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"FeedLikes",
         "SELECT uid FROM feed_likes WHERE feed_id = ?1 AND (created_at, uid) < (?2, ?3) ORDER BY "
         "created_at DESC, uid DESC LIMIT ?4",
         [](auto& s) { return time_walk(s.busy_post()); }},
        {"Followings",
         "SELECT followee FROM user_follows WHERE follower = ? AND (created_at, followee) < (?, ?) "
         "ORDER BY created_at DESC, followee DESC LIMIT ?",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"FollowedTopics",
         "SELECT t.id FROM topic_follows tf JOIN topics t ON t.id = tf.topic_id WHERE tf.uid = ? "
         "AND (tf.created_at, tf.topic_id) < (?, ?) ORDER BY tf.created_at DESC, tf.topic_id DESC "
         "LIMIT ?",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"UserAlbum",
         "SELECT feed_id FROM albums WHERE uid = ? AND (created_at, feed_id) < (?, ?) ORDER BY "
         "created_at DESC, feed_id DESC LIMIT ?",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"SystemNotices",
         "SELECT id, created_at AS k FROM system_notices WHERE target_uid = ?1 AND (created_at, "
         "id) < (?2, ?3) UNION ALL SELECT id, created_at AS k FROM system_notices WHERE "
         "target_uid IS NULL AND (created_at, id) < (?2, ?3) ORDER BY k DESC, id DESC LIMIT ?4",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"PrivateLetters",
         "SELECT id, updated_at AS k FROM letters WHERE uid_low = ?1 AND (updated_at, id) < (?2, "
         "?3) UNION ALL SELECT id, updated_at AS k FROM letters WHERE uid_high = ?1 AND "
         "(updated_at, id) < (?2, ?3) ORDER BY k DESC, id DESC LIMIT ?4",
         [](auto& s) { return time_walk(s.viewer()); }},
        {"PrivateMessages",
         "SELECT id FROM messages WHERE letter_id = ? AND (created_at, id) < (?, ?) ORDER BY "
         "created_at DESC, id DESC LIMIT ?",
         [](auto& s) { return time_walk(s.busy_letter()); }},
        {"TopicActiveUsers",
         "SELECT uid, n FROM topic_active_users WHERE topic_id = ? ORDER BY n DESC, uid LIMIT ?",
         [](auto& s) {
             // Active users have no keyset: only the topic and the limit, ordered by count and
             // then by uid.
             return SqlParams{s.topic(), rows};
         }},
    };
    return list;
}

// Times one case against the store for the size in range(0). The store is created and filled on
// first use, outside the timed loop.
void floor_page(benchmark::State& state, const FloorCase& c) {
    auto& store = CommunityScaleStore::shared(static_cast<int>(state.range(0)));
    // The first list read tidies what ages out (the hot ranking, the active users' counts).
    store.call("list", {{"kind", "HotFeeds"}, {"params", {{"days", 7}}}, {"count", 1}});
    // A second warm-up, for the first topic's active-user counts. Both warm-ups run before the
    // separate connection opens, so the floor reads the tables after the backend has tidied them.
    store.call(
        "list",
        {{"kind", "TopicActiveUsers"}, {"params", {{"topic_id", store.topic()}}}, {"count", 1}});
    // A connection of its own, apart from the backend's, so the timed loop measures the query
    // without any request handling around it.
    auto db = CommunityDatabase::open(store.database_path());
    // A store that fails to open skips the case instead of reporting a meaningless time.
    if (!db) {
        state.SkipWithError("store not opened");
        return;
    }
    // The values are bound once, since the store's ids do not change between iterations.
    const SqlParams params = c.params(store);
    int64_t found = 0;
    for (auto _ : state) {
        // Reset on each pass so the counter reports a single walk's row count. That is at most
        // rows (21) for the limited queries; NearbyFeeds has no LIMIT and returns every row whose
        // box fits.
        found = 0;
        // The callback ignores the columns and only counts, so the time is the index walk and the
        // row stepping.
        if (!db->each(c.sql, params, [&](const CommunityDatabase::Columns&) { ++found; })) {
            // A query error stops the case and reports the database's message.
            state.SkipWithError(db->last_error().c_str());
            return;
        }
    }
    state.counters["rows"] = static_cast<double>(found);
}

// Runs during static initialisation. It registers BM_CommunityFloor/<name> for each case, with one
// Arg per store size and results in milliseconds.
const bool floors_registered = [] {
    std::vector<int64_t> sizes = {1000, 10000, 100000};
    // Only the exact value "1" adds the 1,000,000-post store; any other value, or none, leaves
    // three sizes.
    if (const char* big = std::getenv("LINGXI_BENCH_1M"); big && std::string(big) == "1")
        sizes.push_back(1000000);
    for (const auto& c : floor_cases()) {
        auto* bench =
            benchmark::RegisterBenchmark((std::string("BM_CommunityFloor/") + c.name).c_str(),
                                         [&c](benchmark::State& state) { floor_page(state, c); });
        bench->Unit(benchmark::kMillisecond);
        for (int64_t n : sizes)
            bench->Arg(n);
    }
    return true;
}();

}  // namespace
