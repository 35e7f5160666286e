/*
 * Builds a synthetic community store of a given number of posts and hands the benchmarks one store
 * per size. The constructor makes a temporary folder and starts the embedded backend on a database
 * there, with its clock fixed at now_ms. It then either logs a guest viewer in and fills the
 * database through Generator, or copies in a store kept under LINGXI_BENCH_STORES and logs in
 * again. Generator writes every row over its own connection in one transaction, drawing each
 * choice from one seeded generator, and records the topic, busy post and busy letter the
 * benchmarks ask for. A freshly filled store is then copied out with those ids, so later runs can
 * reuse it.
 */
#include "CommunityScaleStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <vector>

#include "platform/foundation/FileSystem.h"
#include "services/community/backend/CommunityEnvelope.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "services/community/common/CommunityBase64.h"
#include "services/community/common/CommunityDatabase.h"

using nlohmann::json;

namespace {

// The user pool: index 0 is the viewer and 1 to 299 are generated. Many picks use pick(user_count)
// as an index into uids_.
constexpr int user_count = 300;
// The first topic becomes the store's topic, and the first three are recommended.
constexpr int topic_count = 8;
constexpr int64_t day_ms = 24LL * 3600 * 1000;
// 365 days, 31,536,000,000 ms: the span time_in_year draws back from now_ms.
constexpr int64_t year_ms = 365 * day_ms;

struct City {
    double lat;
    double lon;
};
// Users, places and notices go to cities[i % 3], so every third one lies around the first city,
// the point the benchmarks search.
constexpr City cities[] = {{39.9087, 116.3975}, {31.2304, 121.4737}, {23.1291, 113.2644}};

// All generated post, comment, notice and message text is built from these words, and several
// searches look for entries of this list.
const char* const words[] = {"出装", "铭文",     "上分",   "五排", "开黑",   "李白",   "貂蝉",
                             "韩信", "鲁班七号", "妲己",   "亚瑟", "孙尚香", "王昭君", "打野",
                             "中路", "发育路",   "对抗路", "辅助", "团战",   "逆风局", "顺风局",
                             "国服", "巅峰赛",   "排位",   "皮肤", "新赛季", "版本",   "攻略",
                             "连招", "意识",     "走位",   "经济", "推塔",   "暴君",   "主宰",
                             "河道", "蓝buff",   "红buff", "今天", "哈哈哈"};

// fill() needs a store whose viewer already exists, because viewer_ becomes uids_[0] and is never
// inserted. After fill, topic, busy_post and busy_letter hold the ids the benchmarks use. Each
// stays empty if a step fails before setting it.
class Generator {
public:
    Generator(CommunityDatabase& db, int posts, std::string viewer)
        : db_(db), posts_(posts), viewer_(std::move(viewer)) {}

    // Order matters: follows need uids_ and topics_, feeds need places_ and topics_, and notices
    // and letters need uids_. The && chain stops at the first step that fails.
    bool fill() {
        return users() && topics() && places() && follows() && feeds() && notices() && letters();
    }

    std::string topic;
    std::string busy_post;
    std::string busy_letter;

private:
    // 24 lowercase hex characters, one draw each, the form every generated id takes. For example,
    // a draw of 26 gives 26 % 16 = 10, which is 'a'.
    std::string id() {
        static const char* hex = "0123456789abcdef";
        std::string text(24, '0');
        for (auto& c : text)
            c = hex[rng_() % 16];
        return text;
    }

    // A draw in [0, n); n must be positive. time_in_year then yields a time up to a year before
    // now_ms, never after it.
    int64_t pick(int64_t n) { return static_cast<int64_t>(rng_() % static_cast<uint64_t>(n)); }
    double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    int64_t time_in_year() { return CommunityScaleStore::now_ms - pick(year_ms); }

    bool users() {
        // The viewer comes first and is not inserted, because its row already exists from the
        // login.
        uids_.push_back(viewer_);
        for (int i = 1; i < user_count; ++i) {
            const std::string uid = id();
            uids_.push_back(uid);
            char name[32];
            // For example, i = 7 gives 玩家0007.
            std::snprintf(name, sizeof name, "玩家%04d", i);
            // Every 30th user is recommended, 9 in all. The position lies within 0.1 degree of the
            // user's city, and the last-seen time falls within the past 10 days.
            if (!db_.run("INSERT INTO users(uid, source_uid, name, gender, recommended, "
                         "last_lat, last_lon, last_pos_at, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, "
                         "?, ?)",
                         {uid, uid, std::string(name), pick(2), int64_t{i % 30 == 0 ? 1 : 0},
                          cities[i % 3].lat + (uniform() - 0.5) * 0.2,
                          cities[i % 3].lon + (uniform() - 0.5) * 0.2,
                          CommunityScaleStore::now_ms - pick(10 * day_ms), time_in_year()}))
                return false;
        }
        return true;
    }

    bool topics() {
        for (int i = 0; i < topic_count; ++i) {
            topics_.push_back(id());
            if (!db_.run("INSERT INTO topics(id, name, description, recommended, sort_order, "
                         "created_at) VALUES(?, ?, '', ?, ?, ?)",
                         {topics_.back(), "话题" + std::to_string(i), int64_t{i < 3 ? 1 : 0},
                          int64_t{i}, CommunityScaleStore::now_ms - year_ms}))
                return false;
        }
        // topics_[0] becomes the store's topic. follows() hands out topics from the front, so this
        // topic also gets the most followers.
        topic = topics_.front();
        return true;
    }

    bool places() {
        // 180 places, 60 per city, each within 0.15 degree of its centre. Posts that carry a place
        // are put near one of these.
        for (int i = 0; i < 180; ++i) {
            const City& city = cities[i % 3];
            places_.push_back(
                {city.lat + (uniform() - 0.5) * 0.3, city.lon + (uniform() - 0.5) * 0.3});
            if (!db_.run("INSERT INTO places(name, address, lat, lon) VALUES(?, ?, ?, ?)",
                         {"地点" + std::to_string(i), "地址" + std::to_string(i),
                          places_.back().lat, places_.back().lon}))
                return false;
        }
        return true;
    }

    // Each user follows 5 to 44 others and up to 3 topics; the viewer follows 30 and 3.
    bool follows() {
        for (size_t i = 0; i < uids_.size(); ++i) {
            const int64_t n = i == 0 ? 30 : 5 + pick(40);
            // The step is one of 7, 9, 11, 13 and 15, and the walk (start + j * step) % 300
            // spreads around the pool. A user who lands on themselves is skipped, and OR IGNORE
            // lets a pair the walk reaches twice pass without error.
            const int64_t step = 7 + 2 * pick(5);  // odd and not a multiple of 3 or 5
            const int64_t start = pick(user_count);
            for (int64_t j = 1; j <= n; ++j) {
                const auto other = static_cast<size_t>((start + j * step) % user_count);
                if (other == i)
                    continue;
                if (!db_.run("INSERT OR IGNORE INTO user_follows(follower, followee, created_at) "
                             "VALUES(?, ?, ?)",
                             {uids_[i], uids_[other], time_in_year()}))
                    return false;
            }
            // Topics are followed from topics_[0] onward; pick(4) gives 0 to 3 of them.
            const int64_t topics = i == 0 ? 3 : pick(4);
            for (int64_t t = 0; t < topics; ++t) {
                if (!db_.run("INSERT OR IGNORE INTO topic_follows(uid, topic_id, created_at) "
                             "VALUES(?, ?, ?)",
                             {uids_[i], topics_[static_cast<size_t>(t)], time_in_year()}))
                    return false;
            }
        }
        return true;
    }

    std::string text(int index) {
        std::string body;
        // 3 to 8 words, with a comma after each odd position.
        const int64_t n = 3 + pick(6);
        for (int64_t i = 0; i < n; ++i)
            body += std::string(words[pick(std::size(words))]) + (i % 2 ? "，" : "");
        // For 1,000 posts the divisor is 200, so posts 7, 207, 407, 607 and 807 carry the rare
        // word; any size of 40 or more gives five. Comments call text(index + 1), and notices and
        // letters call text(i), so some of those carry it too.
        if (index % std::max(1, posts_ / 5) == 7)
            body += CommunityScaleStore::rare_word;
        return body;
    }

    bool feeds() {
        std::vector<int64_t> times;
        for (int i = 0; i < posts_; ++i)
            times.push_back(time_in_year());
        // Sorted so the post index rises with time: index 0 is the oldest post.
        std::sort(times.begin(), times.end());
        // The busy post: a week old, commented and liked by nearly everyone.
        const auto busy = static_cast<int>(
            std::lower_bound(times.begin(), times.end(), CommunityScaleStore::now_ms - 7 * day_ms) -
            times.begin());
        // The busy post is the first one at most seven days old. When every post is older,
        // lower_bound gives posts_ and the last, newest post is used instead.
        for (int i = 0; i < posts_; ++i) {
            if (!feed(i, times[static_cast<size_t>(i)], i == std::min(busy, posts_ - 1)))
                return false;
        }
        return true;
    }

    // Writes one post and every row that hangs off it. The creator index is floor(u² × 300): u =
    // 0.5 gives 75, so half of all posts come from indices below 75, and about 6% come from the
    // viewer at index 0.
    bool feed(int index, int64_t at, bool busy) {
        const std::string feed_id = id();
        if (busy)
            busy_post = feed_id;
        // Users post unevenly: a few post much more than most.
        const std::string creator =
            uids_[static_cast<size_t>(std::pow(uniform(), 2) * user_count) % uids_.size()];
        // Outside the busy post, a post gets floor(u⁴ × 5) comments, from 0 to 4, and none unless
        // u exceeds about 0.67. The busy post gets 300.
        const int64_t comments =
            busy ? user_count : static_cast<int64_t>(std::pow(uniform(), 4) * 5);
        // floor(u³ × 8) likes, from 0 to 7. The busy post is liked by 299 users.
        const int64_t likes =
            busy ? user_count - 1 : static_cast<int64_t>(std::pow(uniform(), 3) * 8);
        // 30% of posts carry a place, jittered by up to 0.001 degree around a generated place. A
        // place is drawn for every post either way.
        const bool placed = uniform() < 0.3;
        const Place place =
            places_[static_cast<size_t>(pick(static_cast<int64_t>(places_.size())))];
        const bool recommended = uniform() < 0.02;
        int64_t top_bits = 0;
        // Pinning goes by index. For 10,000 posts, indices 11 and 5011 get bit 2, and 13, 2013,
        // 4013, 6013 and 8013 get bit 4; the TopFeeds floor filters on bit 2.
        if (index % 5000 == 11)
            top_bits = 2;
        else if (index % 2000 == 13)
            top_bits = 4;
        std::vector<int64_t> comment_times;
        // Comment times fall within three days after the post, capped at one millisecond before
        // now_ms so none lies in the future.
        for (int64_t c = 0; c < comments; ++c)
            comment_times.push_back(
                std::min(CommunityScaleStore::now_ms - 1, at + pick(3 * day_ms)));
        // Sorted so the c-th comment takes the c-th time, and a reply is never earlier than the
        // comment it answers.
        std::sort(comment_times.begin(), comment_times.end());
        // A post without comments counts its own time as its last reply.
        const int64_t last_reply = comment_times.empty() ? at : comment_times.back();
        // 1% of posts get status 2, which the list queries filter out with status < 2. top_at is
        // set only for pinned posts.
        if (!db_.run("INSERT INTO feeds(id, creator, text, status, top_bits, top_at, recommended, "
                     "lat, lon, place_name, place_address, created_at, last_reply_at, likes_count, "
                     "comments_count, forward_count) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?)",
                     {feed_id, creator, text(index), int64_t{uniform() < 0.01 ? 2 : 0}, top_bits,
                      top_bits ? SqlValue(at) : SqlValue(nullptr), int64_t{recommended ? 1 : 0},
                      placed ? SqlValue(place.lat + (uniform() - 0.5) * 0.002) : SqlValue(nullptr),
                      placed ? SqlValue(place.lon + (uniform() - 0.5) * 0.002) : SqlValue(nullptr),
                      placed ? SqlValue(std::string("地点")) : SqlValue(nullptr),
                      placed ? SqlValue(std::string("地址")) : SqlValue(nullptr), at, last_reply,
                      likes, comments, pick(3)}))
            return false;
        // Most posts name a topic, some two.
        const double topic_roll = uniform();
        // 30% of posts name no topic, 55% one and 15% two. A second topic is the next one modulo
        // 8, so a post never names the same topic twice.
        const int64_t topic_n = topic_roll < 0.3 ? 0 : topic_roll < 0.85 ? 1 : 2;
        const int64_t first_topic = pick(topic_count);
        for (int64_t t = 0; t < topic_n; ++t) {
            if (!db_.run(
                    "INSERT INTO feed_topics(feed_id, topic_id, pos) VALUES(?, ?, ?)",
                    {feed_id, topics_[static_cast<size_t>((first_topic + t) % topic_count)], t}))
                return false;
        }
        // 3% of posts mention one random user.
        if (uniform() < 0.03 &&
            !db_.run("INSERT INTO feed_mentions(feed_id, uid, pos) VALUES(?, ?, 0)",
                     {feed_id, uids_[static_cast<size_t>(pick(user_count))]}))
            return false;
        // The viewer keeps one post in twenty-five; most of a creator's posts have pictures for
        // their album.
        if (uniform() < 0.04 &&
            !db_.run(
                "INSERT INTO favourites(feed_id, uid, created_at) VALUES(?, ?, ?)",
                {feed_id, viewer_, std::min(CommunityScaleStore::now_ms - 1, at + pick(day_ms))}))
            return false;
        if (uniform() < 0.6 &&
            !db_.run("INSERT INTO albums(feed_id, uid, created_at) VALUES(?, ?, ?)",
                     {feed_id, creator, at}))
            return false;
        // Likers step by 7 from a random start. 7 shares no factor with 300, so the busy post's
        // 299 likes land on 299 distinct users and the plain INSERT never repeats a pair.
        const int64_t start = pick(user_count);
        for (int64_t l = 0; l < likes; ++l) {
            const auto who = static_cast<size_t>((start + l * 7) % user_count);
            if (!db_.run("INSERT INTO feed_likes(feed_id, uid, created_at) VALUES(?, ?, ?)",
                         {feed_id, uids_[who],
                          std::min(CommunityScaleStore::now_ms - 1, at + pick(3 * day_ms))}))
                return false;
        }
        std::vector<std::pair<std::string, std::string>> made;  // (comment id, creator)
        for (int64_t c = 0; c < comments; ++c) {
            const std::string comment_id = id();
            const std::string who = uids_[static_cast<size_t>(pick(user_count))];
            // Once the post has a comment, one comment in five replies to an earlier comment of
            // the same post, storing that comment's id and creator.
            const bool reply = !made.empty() && uniform() < 0.2;
            std::pair<std::string, std::string> replied;
            if (reply)
                replied = made[static_cast<size_t>(pick(static_cast<int64_t>(made.size())))];
            if (!db_.run(
                    "INSERT INTO comments(id, feed_id, creator, reply_comment_id, reply_uid, "
                    "content, created_at) VALUES(?, ?, ?, ?, ?, ?, ?)",
                    {comment_id, feed_id, who, reply ? SqlValue(replied.first) : SqlValue(nullptr),
                     reply ? SqlValue(replied.second) : SqlValue(nullptr), text(index + 1),
                     comment_times[static_cast<size_t>(c)]}))
                return false;
            made.emplace_back(comment_id, who);
        }
        return true;
    }

    // One notice in fifty posts: every tenth to everybody, the rest to one user each, a fifth
    // of those to the viewer.
    bool notices() {
        // max(100, posts / 50) notices: 100 for up to 5,000 posts, 2,000 for 100,000.
        const int count = std::max(100, posts_ / 50);
        for (int i = 0; i < count; ++i) {
            SqlValue target = nullptr;
            // When i % 10 is 0, the target stays NULL and the notice goes to everyone. Values 1
            // and 2 go to the viewer, and 3 to 9 to a random user.
            if (i % 10 != 0)
                target = i % 10 <= 2 ? viewer_ : uids_[static_cast<size_t>(pick(user_count))];
            // uids_[1] is the creator of every notice.
            if (!db_.run("INSERT INTO system_notices(id, creator, content, target_uid, "
                         "created_at) VALUES(?, ?, ?, ?, ?)",
                         {id(), uids_[1], text(i), target, time_in_year()}))
                return false;
        }
        return true;
    }

    // A conversation for one pair of users in fifty posts (a pair has one; every fifth is the
    // viewer's), a few messages each; the viewer's busiest conversation has one message in
    // twenty posts.
    bool letters() {
        // max(150, posts / 50) conversations: 150 for up to 7,500 posts, 2,000 for 100,000.
        const int count = std::max(150, posts_ / 50);
        for (int i = 0; i < count; ++i) {
            // Every fifth conversation includes the viewer, and the first pairs the viewer with
            // uids_[1]. A pair that draws the same user twice is skipped.
            const size_t a = i % 5 == 0 ? 0 : static_cast<size_t>(pick(user_count));
            const size_t b = i == 0 ? 1 : static_cast<size_t>(pick(user_count));
            if (a == b)
                continue;
            // minmax orders the ids as strings, so a pair gets the same uid_low and uid_high
            // whichever side was drawn first.
            const auto [low, high] = std::minmax(uids_[a], uids_[b]);
            const std::string letter = id();
            // The first conversation holds max(40, posts / 20) messages, which is 50 for 1,000
            // posts. The others hold 1 to 8.
            const int64_t messages = i == 0 ? std::max(40, posts_ / 20) : 1 + pick(8);
            std::vector<int64_t> times;
            for (int64_t m = 0; m < messages; ++m)
                times.push_back(time_in_year());
            std::sort(times.begin(), times.end());
            // The letter spans from its first message time to its last.
            if (!db_.run("INSERT OR IGNORE INTO letters(id, uid_low, uid_high, created_at, "
                         "updated_at) VALUES(?, ?, ?, ?, ?)",
                         {letter, low, high, times.front(), times.back()}))
                return false;
            // An ignored insert, where the pair already has a letter, changes no row. Its messages
            // are then dropped, so none points at a letter that was never written.
            if (db_.changes() == 0)
                continue;
            // Set only when the first conversation actually wrote its row.
            if (i == 0)
                busy_letter = letter;
            for (int64_t m = 0; m < messages; ++m) {
                // Senders alternate: even m from b, odd m from a.
                if (!db_.run("INSERT INTO messages(id, letter_id, sender, content, created_at) "
                             "VALUES(?, ?, ?, ?, ?)",
                             {id(), letter, m % 2 ? uids_[a] : uids_[b], text(i),
                              times[static_cast<size_t>(m)]}))
                    return false;
            }
        }
        return true;
    }

    // A generated place's coordinates; a placed post is jittered around one of these.
    struct Place {
        double lat;
        double lon;
    };

    CommunityDatabase& db_;
    int posts_;
    std::string viewer_;
    // A fixed seed, so the sequence of draws, and with it the shape of the data, repeats in every
    // run.
    std::mt19937_64 rng_{20251212};
    std::vector<std::string> uids_;
    std::vector<std::string> topics_;
    std::vector<Place> places_;
};

}  // namespace

// One store per post count, built on first request and held in a static map until the process
// ends. Every benchmark of a size shares its rows, including any rows earlier benchmarks wrote.
CommunityScaleStore& CommunityScaleStore::shared(int posts) {
    static std::map<int, std::unique_ptr<CommunityScaleStore>> stores;
    auto& store = stores[posts];
    if (!store)
        store.reset(new CommunityScaleStore(posts));
    return *store;
}

// mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder. On failure the
// path is empty, and the destructor then removes nothing.
std::filesystem::path make_bench_folder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// The same config is given to the backend and used by call() to sign every request with this
// app_key and app_secret. scrypt_n is 1 << 10, which is 1024.
CommunityBackendConfig bench_backend_config() {
    CommunityBackendConfig config;
    config.app_key = "0123456789abcdef01234567";
    config.app_secret = "bench-secret";
    config.seed = false;
    config.scrypt_n = 1 << 10;
    return config;
}

CommunityScaleStore::CommunityScaleStore(int posts)
    : posts_(posts),
      folder_(make_bench_folder("lingxi-community-scale")),
      config_(bench_backend_config()) {
    // A kept store is copied in before the backend opens it, so every run starts from the
    // same rows and a run's own posts never reach the kept file. One kept without all the ids
    // this generator names (made by an older one) is filled again.
    const std::filesystem::path kept = kept_path(".sqlite");
    // Reuse needs the kept file and a complete ids file. read_kept_ids also fills topic_,
    // busy_post_ and busy_letter_.
    const bool reuse = !kept.empty() && std::filesystem::exists(kept) && read_kept_ids();
    std::error_code error;
    // A failed copy leaves error set, which is reported as not ready below.
    if (reuse)
        std::filesystem::copy_file(kept, database_path(), error);
    backend_ = std::make_unique<EmbeddedCommunityBackend>(database_path(), config_);
    // The backend's clock is pinned to now_ms, the same instant the generator counts back from.
    // Time windows such as the seven-day hot list therefore always cover the same posts.
    backend_->set_clock([] { return now_ms; });
    // A store that is not ready is still handed out by shared(); the failure is only logged.
    if (error || !(reuse ? reopen() : fill()))
        std::fprintf(stderr, "community scale store of %d posts not ready\n", posts);
    else if (!reuse && !kept.empty() && !keep())
        std::fprintf(stderr, "community scale store of %d posts not kept\n", posts);
}

// Empty when LINGXI_BENCH_STORES is unset or empty, which turns both keeping and reuse off. For
// 10,000 posts and ".ids" it is <folder>/posts-10000.ids.
std::filesystem::path CommunityScaleStore::kept_path(const char* suffix) const {
    const char* folder = std::getenv("LINGXI_BENCH_STORES");
    if (!folder || !*folder)
        return {};
    return std::filesystem::path(folder) / ("posts-" + std::to_string(posts_) + suffix);
}

CommunityScaleStore::~CommunityScaleStore() {
    // The backend is closed before its folder is removed.
    backend_.reset();
    if (!folder_.empty())
        lx::FileSystem::remove_all(folder_);
}

// Every request is stamped with now_ms and the fixed install name. A visitor call sends an empty
// token; any other call sends the token from the last login.
json CommunityScaleStore::call(const std::string& op, const json& args, bool visitor) {
    return backend_->handle(
        CommunityEnvelope::make_request(op, args, config_.app_key, config_.app_secret, now_ms,
                                        "bench-install", visitor ? std::string() : token_));
}

bool CommunityScaleStore::login() {
    // A guest login with a fixed 32-byte secret. The reply's token signs later calls, and its user
    // id becomes the viewer.
    json login = call("auth.login", {{"proof", "guest"},
                                     {"secret", CommunityBase64::encode(std::string(32, 'b'))},
                                     {"name", "测速玩家"}});
    if (!login.value("ok", false))
        return false;
    token_ = login["data"]["token"].get<std::string>();
    viewer_ = login["data"]["user"]["id"].get<std::string>();
    return true;
}

bool CommunityScaleStore::fill() {
    // Login comes first, because the generator needs the viewer's id.
    if (!login())
        return false;
    auto db = CommunityDatabase::open(database_path());
    // Durability is turned off on this connection only, for the bulk insert.
    if (!db || !db->exec_script("PRAGMA synchronous = OFF"))
        return false;
    Generator generator(*db, posts_, viewer_);
    // The whole fill runs inside one transaction of this connection. The ids below are copied even
    // when the fill failed.
    const bool filled = db->transaction([&] { return generator.fill(); });
    topic_ = generator.topic;
    busy_post_ = generator.busy_post;
    busy_letter_ = generator.busy_letter;
    return filled;
}

bool CommunityScaleStore::read_kept_ids() {
    std::ifstream ids(kept_path(".ids"));
    // Reads three whitespace-separated ids in the order keep() writes them. A short or missing
    // file yields false.
    return static_cast<bool>(ids >> topic_ >> busy_post_ >> busy_letter_);
}

// The guest secret logs the same viewer in again.
bool CommunityScaleStore::reopen() {
    return login();
}

bool CommunityScaleStore::keep() {
    auto db = CommunityDatabase::open(database_path());
    // The TRUNCATE checkpoint moves everything in the write-ahead log into the main file, so
    // copying the .sqlite file alone carries every row.
    if (!db || !db->exec_script("PRAGMA wal_checkpoint(TRUNCATE)"))
        return false;
    std::error_code error;
    // kept_path("") names posts-<n> inside the kept folder, so its parent is the folder itself.
    std::filesystem::create_directories(kept_path("").parent_path(), error);
    std::filesystem::copy_file(database_path(), kept_path(".sqlite"),
                               std::filesystem::copy_options::overwrite_existing, error);
    std::ofstream ids(kept_path(".ids"));
    // One id per line, in the order read_kept_ids expects.
    ids << topic_ << '\n' << busy_post_ << '\n' << busy_letter_ << '\n';
    return !error && ids.good();
}
