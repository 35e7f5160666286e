/*
 * Registers benchmarks that send each list request the screens make, plus post, like and comment
 * writes, through CommunityScaleStore::call to the embedded backend, over stores of several sizes.
 * Each ListCase names the benchmark and the backend's list kind, and builds that list's params
 * from the store's picked ids. Several cases share one kind with different params. For the next
 * page, list_page fetches page 1 untimed to take its cursor, warms once, then times the same
 * request. Stores are shared per size, so rows written by the post and comment benchmarks stay in
 * the store for later cases of that size.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CommunityScaleStore.h"

using nlohmann::json;

// Each list the screens ask for, page 1 and the page after it, against stores of 1k, 10k and
// 100k posts (1M as well with LINGXI_BENCH_1M=1), and posting, liking and commenting. The
// backend answers on the benchmark's thread, so the CPU column is the backend's own work.

namespace {

// name goes into the benchmark name. kind is the list kind sent to the backend. params builds the
// params object each time a request is built.
struct ListCase {
    const char* name;
    const char* kind;
    std::function<json(CommunityScaleStore&)> params;
};

// Params for lists that need nothing beyond the logged-in viewer: an empty object.
json none(CommunityScaleStore&) {
    return json::object();
}

// The same point as the store's first city, around which a third of the users and places are
// generated, so the nearby lists find rows.
json beijing() {
    return {{"latitude", 39.9087}, {"longitude", 116.3975}};
}

// Built once and kept for the process, so the registered lambdas may hold references to its
// entries.
const std::vector<ListCase>& cases() {
    static const std::vector<ListCase> list = {
        {"NewFeeds", "NewFeeds", none},
        {"TopicFeeds", "TopicFeeds",
         [](auto& s) {
             return json{{"topic_id", s.topic()}};
         }},
        {"TopicFeedsByReply", "TopicFeeds",
         [](auto& s) {
             return json{{"topic_id", s.topic()}, {"order", 1}};
         }},
        {"TopicTopFeeds", "TopicTopFeeds",
         [](auto& s) {
             return json{{"topic_id", s.topic()}};
         }},
        {"TopicRecommendedFeeds", "TopicRecommendedFeeds",
         [](auto& s) {
             return json{{"topic_id", s.topic()}};
         }},
        {"TopicHotFeeds", "TopicHotFeeds",
         [](auto& s) {
             return json{{"topic_id", s.topic()}, {"days", 7}};
         }},
        {"HotFeeds", "HotFeeds",
         [](auto&) {
             return json{{"days", 7}};
         }},
        {"HotFeeds30", "HotFeeds",
         [](auto&) {
             return json{{"days", 30}};
         }},
        {"TopFeeds", "TopFeeds", none},
        {"RecommendedFeeds", "RecommendedFeeds", none},
        {"FollowedFeeds", "FollowedFeeds", none},
        {"FriendFeeds", "FriendFeeds", none},
        {"UserFeeds", "UserFeeds",
         [](auto& s) {
             return json{{"uid", s.viewer()}};
         }},
        {"FeedSearchRare", "FeedSearch",
         [](auto&) {
             // The rare word is written into about five posts at every store size, so this search
             // has few matches to find.
             return json{{"keywords", CommunityScaleStore::rare_word}};
         }},
        {"FeedSearchCommon", "FeedSearch",
         [](auto&) {
             // A word from the generator's word list, so it appears across many posts.
             return json{{"keywords", "鲁班七号"}};
         }},
        // Shorter than the index's trigrams: read from the newest posts on, a bounded number.
        {"FeedSearchShortCommon", "FeedSearch",
         [](auto&) {
             return json{{"keywords", "李白"}};
         }},
        {"FeedSearchShortRare", "FeedSearch",
         [](auto&) {
             // Also two characters, but not among the generator's words, so no text the generator
             // writes contains it.
             return json{{"keywords", "彩蛋"}};
         }},
        {"NearbyFeeds", "NearbyFeeds",
         [](auto&) {
             return json{{"location", beijing()}};
         }},
        {"MentionFeeds", "MentionFeeds", none},
        {"FeedComments", "FeedComments",
         [](auto& s) {
             // The busy post carries 300 comments and 299 likes, enough for several pages.
             return json{{"feed_id", s.busy_post()}};
         }},
        {"FeedCommentsOldest", "FeedComments",
         [](auto& s) {
             return json{{"feed_id", s.busy_post()}, {"order", 1}};
         }},
        {"FeedLikes", "FeedLikes",
         [](auto& s) {
             return json{{"feed_id", s.busy_post()}};
         }},
        {"ReceivedComments", "ReceivedComments", none},
        {"SentComments", "SentComments", none},
        {"ReceivedLikes", "ReceivedLikes", none},
        {"Followings", "Followings",
         [](auto& s) {
             return json{{"uid", s.viewer()}};
         }},
        {"Fans", "Fans",
         [](auto& s) {
             return json{{"uid", s.viewer()}};
         }},
        {"RecommendedUsers", "RecommendedUsers", none},
        {"TopicActiveUsers", "TopicActiveUsers",
         [](auto& s) {
             return json{{"topic_id", s.topic()}};
         }},
        {"UserSearch", "UserSearch",
         [](auto&) {
             // Generated names run from 玩家0001 to 玩家0299.
             return json{{"keywords", "玩家01"}};
         }},
        {"NearbyUsers", "NearbyUsers",
         [](auto&) {
             return json{{"location", beijing()}};
         }},
        {"NearbyPlaces", "NearbyPlaces",
         [](auto&) {
             return json{{"location", beijing()}};
         }},
        {"FollowedTopics", "FollowedTopics",
         [](auto& s) {
             return json{{"uid", s.viewer()}};
         }},
        {"AllTopics", "AllTopics", none},
        {"TopicSearch", "TopicSearch",
         [](auto&) {
             return json{{"keywords", "话题"}};
         }},
        {"UserProfile", "UserProfile",
         [](auto& s) {
             return json{{"uid", s.viewer()}};
         }},
        {"OneFeed", "OneFeed",
         [](auto& s) {
             return json{{"feed_id", s.busy_post()}};
         }},
        {"FavouriteFeeds", "FavouriteFeeds", none},
        {"UserAlbum", "UserAlbum",
         [](auto& s) {
             return json{{"uid", s.viewer()}};
         }},
        {"RecommendedTopics", "RecommendedTopics", none},
        {"SystemNotices", "SystemNotices", none},
        {"PrivateLetters", "PrivateLetters", none},
        {"PrivateMessages", "PrivateMessages",
         [](auto& s) {
             // The viewer's conversation with the second user. It holds max(40, posts / 20)
             // messages: 50 for 1,000 posts, 5,000 for 100,000.
             return json{{"letter_id", s.busy_letter()}};
         }},
    };
    return list;
}

// Twenty items per page. A null cursor asks for the first page.
json list_request(const ListCase& c, CommunityScaleStore& store, const json& cursor) {
    return {{"kind", c.kind}, {"params", c.params(store)}, {"count", 20}, {"cursor", cursor}};
}

// `next`: the page after page 1, with the cursor page 1 gave.
void list_page(benchmark::State& state, const ListCase& c, bool next) {
    // The store for range(0) is made on first use, before any timing starts.
    auto& store = CommunityScaleStore::shared(static_cast<int>(state.range(0)));
    json cursor;
    if (next) {
        // An untimed first page, fetched only to obtain its cursor.
        json first = store.call("list", list_request(c, store, nullptr));
        // Without a page 2, either a list shorter than 20 or a failed request, the case is skipped
        // and shows the start of the reply, cut to 200 characters.
        if (!first.value("ok", false) || !first["page"].value("has_next", false)) {
            state.SkipWithError(("no page 2: " + first.dump().substr(0, 200)).c_str());
            return;
        }
        // The cursor is passed back exactly as the backend gave it.
        cursor = first["page"]["cursor"];
    }
    const json request = list_request(c, store, cursor);
    // Once untimed: the store's first read of a list may tidy what it reads (the hot lists
    // drop posts that aged out of their ranking since the last post).
    store.call("list", request);
    size_t items = 0;
    for (auto _ : state) {
        // Each pass repeats the identical request, so it measures reading a list that the warm-up
        // call has already tidied.
        json reply = store.call("list", request);
        if (!reply.value("ok", false)) {
            state.SkipWithError(reply.dump().substr(0, 200).c_str());
            return;
        }
        // Keeps the last page's item count for the counter. It can fall below 20 on short lists.
        items = reply["data"]["items"].size();
    }
    state.counters["items"] = static_cast<double>(items);
}

// 1k, 10k and 100k posts, plus 1M only when LINGXI_BENCH_1M is exactly "1".
std::vector<int64_t> sizes() {
    std::vector<int64_t> list = {1000, 10000, 100000};
    if (const char* big = std::getenv("LINGXI_BENCH_1M"); big && std::string(big) == "1")
        list.push_back(1000000);
    return list;
}

// Applied to every benchmark registered here: milliseconds, and one run per store size.
void with_sizes(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond);
    for (int64_t n : sizes())
        bench->Arg(n);
}

// A post with a topic, its reply carrying the post as the client shows it.
void BM_CommunityPost(benchmark::State& state) {
    // Each iteration adds a real post to the shared store. The post count therefore grows with the
    // iteration count, and later benchmarks of the same size read those posts too.
    auto& store = CommunityScaleStore::shared(static_cast<int>(state.range(0)));
    const json args = {{"text", "测速发帖 出装 铭文"}, {"topics", json::array({store.topic()})}};
    for (auto _ : state) {
        json reply = store.call("feed.post", args);
        if (!reply.value("ok", false))
            state.SkipWithError(reply.dump().substr(0, 200).c_str());
    }
}

// A like and its undo on the busy post, one each iteration.
void BM_CommunityLike(benchmark::State& state) {
    auto& store = CommunityScaleStore::shared(static_cast<int>(state.range(0)));
    bool like = true;
    // First takes back the viewer's like on the busy post, so the first timed call likes it and
    // the calls then alternate between like and unlike.
    store.call("feed.like", {{"feed_id", store.busy_post()}, {"like", false}});
    for (auto _ : state) {
        if (!store.call("feed.like", {{"feed_id", store.busy_post()}, {"like", like}})
                 .value("ok", false))
            state.SkipWithError("like failed");
        // Flipping keeps the post's like count within one of where it started.
        like = !like;
    }
}

void BM_CommunityComment(benchmark::State& state) {
    // Each iteration adds a comment to the busy post, so that post's comment list grows over the
    // run.
    auto& store = CommunityScaleStore::shared(static_cast<int>(state.range(0)));
    const json args = {{"feed_id", store.busy_post()}, {"content", "测速评论"}};
    for (auto _ : state) {
        if (!store.call("comment.post", args).value("ok", false))
            state.SkipWithError("comment failed");
    }
}

// Runs during static initialisation, before the benchmark library reads its registry.
const bool registered = [] {
    for (const auto& c : cases()) {
        // Two benchmarks per case, BM_CommunityList/<name>/first and /next, each capturing a
        // reference into the static case list.
        with_sizes(benchmark::RegisterBenchmark(
            (std::string("BM_CommunityList/") + c.name + "/first").c_str(),
            [&c](benchmark::State& state) { list_page(state, c, false); }));
        with_sizes(benchmark::RegisterBenchmark(
            (std::string("BM_CommunityList/") + c.name + "/next").c_str(),
            [&c](benchmark::State& state) { list_page(state, c, true); }));
    }
    with_sizes(benchmark::RegisterBenchmark("BM_CommunityPost", BM_CommunityPost));
    with_sizes(benchmark::RegisterBenchmark("BM_CommunityLike", BM_CommunityLike));
    with_sizes(benchmark::RegisterBenchmark("BM_CommunityComment", BM_CommunityComment));
    return true;
}();

}  // namespace
