/*
 * Loads a JSON seed file into the community backend store in a single database transaction, so one
 * bad entry leaves nothing behind. CommunityBackendSeed::load reads and parses the file, then
 * hands it to a SeedLoader that inserts medals, users, topics, follows, feeds, comments, notices,
 * places and an optional welcome letter, in that order. Pictures named by entries are read as
 * pre-encoded JPEG files beside the seed file. Each picture is stored once through
 * CommunityBackendImages and then reused by name. The loader writes meta 'seed_done' last, so it
 * is only committed together with everything else.
 */
#include "services/community/backend/CommunityBackendSeed.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/backend/CommunityBackendCall.h"
#include "services/community/backend/CommunityBackendConfig.h"
#include "services/community/backend/CommunityBackendImages.h"
#include "services/community/backend/CommunityBackendRow.h"
#include "services/community/backend/CommunityBackendWelcome.h"
#include "services/community/common/CommunityDatabase.h"

using nlohmann::json;
using Row = CommunityBackendRow;

namespace {

// Every timestamp here is in milliseconds, so ages given in minutes are scaled by this.
constexpr int64_t minute_ms = 60 * 1000;

// Holds the state of one load: the seed's picture table and the ids of pictures already stored.
// The call_ member depends on config_ and args_, which are declared above it and so are
// constructed first.
class SeedLoader {
public:
    SeedLoader(CommunityDatabase& db, std::filesystem::path folder, int64_t now)
        : db_(db), folder_(std::move(folder)), now_(now), call_{db, config_, now,  "",
                                                                "", "",      args_} {}

    // Each step runs only if the previous ones succeeded, and the first false aborts the load. The
    // order lets later sections find rows that earlier sections wrote; for example, comments
    // update feed rows and forwarded feeds look up their origin.
    bool load(const json& seed) {
        if (auto it = seed.find("pictures"); it != seed.end() && it->is_object())
            pictures_ = *it;
        return each(seed, "medals", &SeedLoader::medal) && each(seed, "users", &SeedLoader::user) &&
               each(seed, "topics", &SeedLoader::topic) &&
               each(seed, "follows", &SeedLoader::follow) &&
               each(seed, "topic_follows", &SeedLoader::topic_follow) &&
               each(seed, "feeds", &SeedLoader::feed) &&
               each(seed, "comments", &SeedLoader::comment) &&
               each(seed, "notices", &SeedLoader::notice) &&
               each(seed, "places", &SeedLoader::place) &&
               (!seed.contains("welcome_letter") ||
                CommunityBackendWelcome::store(db_, seed["welcome_letter"])) &&
               db_.run("INSERT OR REPLACE INTO meta(key, value) VALUES('seed_done', '1')");
    }

private:
    using Step = bool (SeedLoader::*)(const json&);

    // A missing section counts as empty and succeeds, but a section that is not an array fails.
    // Entries may be objects, or arrays for the two-element follow pairs.
    bool each(const json& seed, const char* key, Step step) {
        auto it = seed.find(key);
        if (it == seed.end())
            return true;
        if (!it->is_array())
            return false;
        for (const auto& entry : *it) {
            if (!entry.is_object() && !entry.is_array())
                return false;
            if (!(this->*step)(entry))
                return false;
        }
        return true;
    }

    // Binds SQL NULL rather than an empty string when the key is absent or not a string.
    SqlValue optional_text(const json& entry, const char* key) {
        auto it = entry.find(key);
        return it != entry.end() && it->is_string() ? SqlValue(it->get<std::string>())
                                                    : SqlValue(nullptr);
    }

    // Turns a relative age into an absolute time; for example, age_minutes 90 gives now minus
    // 5,400,000 ms.
    int64_t time(const json& entry) {
        return now_ - Row::integer(entry, "age_minutes") * minute_ms;
    }

    // A picture of the seed, stored once from the three JPEGs the seed tool encoded, so loading
    // decodes nothing; null when none is named or its files are missing or unreadable.
    SqlValue image(const json& entry, const char* key) {
        const std::string name = Row::text(entry, key);
        if (name.empty())
            return nullptr;
        // The cache lets a picture named by several entries become a single stored image.
        if (auto known = images_.find(name); known != images_.end())
            return known->second;
        auto picture = pictures_.find(name);
        if (picture == pictures_.end() || !picture->is_object())
            return nullptr;
        CommunityBackendImages::Encoded encoded;
        encoded.width = static_cast<int>(Row::integer(*picture, "width"));
        encoded.height = static_cast<int>(Row::integer(*picture, "height"));
        for (auto [size, bytes] :
             {std::pair{"small", &encoded.small}, std::pair{"middle", &encoded.middle},
              std::pair{"large", &encoded.large}}) {
            const std::string file = Row::text(*picture, size);
            // A file name containing '/' or '..' is rejected, so only plain names are read
            // relative to the seed folder.
            if (file.empty() || file.find('/') != std::string::npos ||
                file.find("..") != std::string::npos)
                return nullptr;
            // Reads at most CommunityBackendImages::max_bytes, and any unreadable size makes the
            // whole picture null.
            auto read =
                lx::FileSystem::read_file(folder_ / file, CommunityBackendImages::max_bytes);
            if (!read)
                return nullptr;
            *bytes = std::move(*read);
        }
        // An empty id means storing failed; only successful ids are cached below.
        const std::string id = CommunityBackendImages::store(call_, encoded, "");
        if (id.empty())
            return nullptr;
        images_[name] = id;
        return id;
    }

    // If the icon cannot be resolved, a NULL icon_image is stored rather than failing the medal.
    bool medal(const json& m) {
        return db_.run("INSERT INTO medals(id, name, icon_image) VALUES(?, ?, ?)",
                       {Row::text(m, "id"), Row::text(m, "name"), image(m, "icon")});
    }

    // The seed id fills both uid and source_uid, and every seeded user is inserted with registered
    // set to 1.
    bool user(const json& u) {
        if (!db_.run("INSERT INTO users(uid, source_uid, name, gender, icon_image, atype, rights, "
                     "point, level_title, recommended, registered, created_at) VALUES(?, ?, ?, ?, "
                     "?, ?, ?, ?, ?, ?, 1, ?)",
                     {Row::text(u, "id"), Row::text(u, "id"), Row::text(u, "name"),
                      Row::integer(u, "gender", 1), image(u, "icon"), Row::integer(u, "atype"),
                      Row::integer(u, "rights"), Row::integer(u, "point"),
                      Row::text(u, "level_title"), Row::integer(u, "recommended"), time(u)}))
            return false;
        // Where the user was last seen, as a nearby users list records it: seeded as now.
        const json position = u.value("position", json());
        // The position is written only when both lat and lon are numbers; otherwise it is skipped
        // without failing.
        if (position.is_object() && position.value("lat", json()).is_number() &&
            position.value("lon", json()).is_number() &&
            !db_.run("UPDATE users SET last_lat = ?, last_lon = ?, last_pos_at = ? WHERE uid = ?",
                     {position["lat"].get<double>(), position["lon"].get<double>(), now_,
                      Row::text(u, "id")}))
            return false;
        // Medals keep their listed order through pos, counting from 0; a non-string medal entry
        // fails the whole load.
        int64_t pos = 0;
        for (const auto& medal : u.value("medals", json::array())) {
            if (!medal.is_string() ||
                !db_.run("INSERT INTO user_medals(uid, medal_id, pos) VALUES(?, ?, ?)",
                         {Row::text(u, "id"), medal.get<std::string>(), pos++}))
                return false;
        }
        return true;
    }

    bool topic(const json& t) {
        return db_.run(
            "INSERT INTO topics(id, name, description, icon_image, recommended, "
            "sort_order, created_at) VALUES(?, ?, ?, ?, ?, ?, ?)",
            {Row::text(t, "id"), Row::text(t, "name"), Row::text(t, "description"),
             image(t, "icon"), Row::integer(t, "recommended"), Row::integer(t, "sort_order"),
             time(t)});
    }

    // The pair is [follower, followee]; any other shape returns false and aborts the load.
    bool follow(const json& pair) {
        return pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string() &&
               db_.run("INSERT INTO user_follows(follower, followee, created_at) VALUES(?, ?, ?)",
                       {pair[0].get<std::string>(), pair[1].get<std::string>(), now_});
    }

    // The pair is [uid, topic_id], checked the same way as follow.
    bool topic_follow(const json& pair) {
        return pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string() &&
               db_.run("INSERT INTO topic_follows(uid, topic_id, created_at) VALUES(?, ?, ?)",
                       {pair[0].get<std::string>(), pair[1].get<std::string>(), now_});
    }

    // Writes ordered link rows for a feed. The sql must bind the feed id, the linked id and its
    // position in the listed order.
    bool links(const json& f, const char* key, const char* sql) {
        int64_t pos = 0;
        for (const auto& other : f.value(key, json::array())) {
            if (!other.is_string() ||
                !db_.run(sql, {Row::text(f, "id"), other.get<std::string>(), pos++}))
                return false;
        }
        return true;
    }

    // A forwarded feed's origin must appear earlier in the seed, because its root is read from the
    // origin's stored row.
    bool feed(const json& f) {
        const std::string id = Row::text(f, "id");
        const int64_t created = time(f);
        const json place = f.value("place", json());
        // A place counts only when lat is a number; lon then falls back to 0.0 if it is absent.
        const bool placed = place.is_object() && place.contains("lat") && place["lat"].is_number();
        const std::string origin = Row::text(f, "origin");
        std::string root = origin;
        // Suppose A is an original (its root_id is NULL) and B forwards A. B's lookup finds no
        // string root, so B's root is A. If C then forwards B, it reads B's root_id A, so C's root
        // is also A.
        if (!origin.empty()) {
            json row = db_.query_one("SELECT root_id FROM feeds WHERE id = ?", {origin});
            if (row.is_object() && row["root_id"].is_string())
                root = row["root_id"].get<std::string>();
        }
        // top_at gets the creation time only for pinned feeds, meaning those with nonzero
        // top_bits.
        const int64_t top_bits = Row::integer(f, "top_bits");
        if (!db_.run(
                "INSERT INTO feeds(id, creator, text, title, type, tag, media_type, rich_text, "
                "status, top_bits, top_at, recommended, forwardable, origin_id, root_id, lat, "
                "lon, place_name, place_address, created_at, last_reply_at) VALUES(?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id,
                 Row::text(f, "creator"),
                 optional_text(f, "text"),
                 optional_text(f, "title"),
                 Row::integer(f, "type"),
                 Row::integer(f, "tag"),
                 Row::integer(f, "media_type"),
                 optional_text(f, "rich_text"),
                 Row::integer(f, "status"),
                 top_bits,
                 top_bits ? SqlValue(created) : SqlValue(nullptr),
                 Row::integer(f, "recommended"),
                 Row::integer(f, "forwardable", 1),
                 origin.empty() ? SqlValue(nullptr) : SqlValue(origin),
                 root.empty() ? SqlValue(nullptr) : SqlValue(root),
                 placed ? SqlValue(place["lat"].get<double>()) : SqlValue(nullptr),
                 placed ? SqlValue(place.value("lon", 0.0)) : SqlValue(nullptr),
                 placed ? optional_text(place, "name") : SqlValue(nullptr),
                 placed ? optional_text(place, "address") : SqlValue(nullptr),
                 created,
                 created}))
            return false;
        // This bumps forward_count on both origin and root. When they are the same feed, the
        // second id is bound as an empty string so that feed is counted once. For C above, both B
        // and A go up by one; for B, only A does.
        if (!origin.empty() &&
            !db_.run("UPDATE feeds SET forward_count = forward_count + 1 WHERE id = ? OR id = ?",
                     {origin, root == origin ? std::string() : root}))
            return false;
        if (!links(f, "topics",
                   "INSERT INTO feed_topics(feed_id, topic_id, pos) VALUES(?, ?, ?)") ||
            !links(f, "mentions", "INSERT INTO feed_mentions(feed_id, uid, pos) VALUES(?, ?, ?)"))
            return false;
        int64_t pos = 0;
        // Each name is wrapped as an icon entry to reuse image(). Unlike icons, an unresolvable
        // picture here fails the feed instead of storing NULL.
        for (const auto& name : f.value("images", json::array())) {
            SqlValue image_id = image(json{{"icon", name}}, "icon");
            if (std::holds_alternative<std::nullptr_t>(image_id) ||
                !db_.run("INSERT INTO feed_images(feed_id, image_id, pos) VALUES(?, ?, ?)",
                         {id, image_id, pos++}))
                return false;
        }
        // An album row is written only when the feed stored at least one image.
        if (pos > 0 && !db_.run("INSERT INTO albums(feed_id, uid, created_at) VALUES(?, ?, ?)",
                                {id, Row::text(f, "creator"), created}))
            return false;
        // Each like is timed one minute after the feed and adds one to likes_count, so the count
        // matches the like rows.
        for (const auto& uid : f.value("likes", json::array())) {
            if (!uid.is_string() ||
                !db_.run("INSERT INTO feed_likes(feed_id, uid, created_at) VALUES(?, ?, ?)",
                         {id, uid.get<std::string>(), created + minute_ms}) ||
                !db_.run("UPDATE feeds SET likes_count = likes_count + 1 WHERE id = ?", {id}))
                return false;
        }
        return true;
    }

    // The replied comment must come earlier in the seed; if it is not found, reply_uid stays NULL
    // while reply_comment_id is still set.
    bool comment(const json& c) {
        const std::string reply_to = Row::text(c, "reply_to");
        json replied = reply_to.empty()
                           ? json()
                           : db_.query_one("SELECT creator FROM comments WHERE id = ?", {reply_to});
        const int64_t created = time(c);
        // The feed's comment count and last_reply_at are kept in step with each inserted comment.
        // max() stops an older comment from moving last_reply_at backwards.
        return db_.run(
                   "INSERT INTO comments(id, feed_id, creator, reply_comment_id, reply_uid, "
                   "content, created_at) VALUES(?, ?, ?, ?, ?, ?, ?)",
                   {Row::text(c, "id"), Row::text(c, "feed"), Row::text(c, "creator"),
                    reply_to.empty() ? SqlValue(nullptr) : SqlValue(reply_to),
                    replied.is_object() ? SqlValue(replied["creator"].get<std::string>())
                                        : SqlValue(nullptr),
                    Row::text(c, "content"), created}) &&
               db_.run(
                   "UPDATE feeds SET comments_count = comments_count + 1, last_reply_at = "
                   "max(last_reply_at, ?) WHERE id = ?",
                   {created, Row::text(c, "feed")});
    }

    // Seeded notices get a NULL target_uid.
    bool notice(const json& n) {
        return db_.run(
            "INSERT INTO system_notices(id, creator, content, target_uid, created_at) "
            "VALUES(?, ?, ?, NULL, ?)",
            {Row::text(n, "id"), Row::text(n, "creator"), Row::text(n, "content"), time(n)});
    }

    // INSERT OR IGNORE skips a row the table's constraints reject as a duplicate instead of
    // failing the load; missing coordinates become 0.0.
    bool place(const json& p) {
        return db_.run("INSERT OR IGNORE INTO places(name, address, lat, lon) VALUES(?, ?, ?, ?)",
                       {Row::text(p, "name"), Row::text(p, "address"), p.value("lat", 0.0),
                        p.value("lon", 0.0)});
    }

    CommunityDatabase& db_;
    std::filesystem::path folder_;
    int64_t now_;
    CommunityBackendConfig config_;
    // An empty argument object, passed by reference to call_.
    json args_ = json::object();
    CommunityBackendCall call_;
    // The seed's "pictures" object, mapping a picture name to its width, height and three file
    // names.
    json pictures_ = json::object();
    // Maps a seed picture name to the id it was stored under.
    std::map<std::string, std::string> images_;
};

}  // namespace

// An unreadable or oversized file, unparsable JSON, or a non-object root returns false before the
// store is touched. Pictures are resolved against the seed file's own folder, and the whole load
// runs as one transaction, so a failure leaves 'seed_done' unset.
bool CommunityBackendSeed::load(CommunityDatabase& db,
                                const std::filesystem::path& seed_file,
                                int64_t now) {
    auto text = lx::FileSystem::read_file(seed_file, kMaxSeedBytes);
    auto seed = text ? lx::JsonReader::parse(*text) : std::nullopt;
    if (!seed || !seed->is_object())
        return false;
    SeedLoader loader(db, seed_file.parent_path(), now);
    return db.transaction([&] { return loader.load(*seed); });
}
