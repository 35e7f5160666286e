/*
 * Turns wire JSON records into shared objects and keeps them in the client's SQLite file under the
 * app home. The `live_` map holds one weak object per kind and id, so every holder of a post, user
 * or topic sees later replies merged into it. Users and topics merged from replies are queued in
 * `pending_cache_` and written to the `entities` table only when a list page is stored, inside
 * that page's transaction. Every database access goes through `db()`, which opens the file on
 * first use and drops all memory state when the app home changes. The same handle serves session
 * values, stored first pages (kept by recent use) and ids of posts deleted here.
 */
#include "services/community/CommunityStore.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Record.h"
#include "services/community/CommunityAlbum.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityLike.h"
#include "services/community/CommunityNotification.h"
#include "services/community/CommunityPrivateLetter.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/common/CommunityDatabase.h"
#include "services/community/common/CommunityUtils.h"

using lx::Record;
using nlohmann::json;

namespace {

// Run on every open; the IF NOT EXISTS clauses make a second run a no-op. `list_pages.stored_at`
// holds a rising use counter, not a clock, which `store_page` and `page` advance. `entities.kind`
// holds the "user" or "topic" prefix taken from the `pending_cache_` keys.
constexpr const char* schema = R"SQL(
CREATE TABLE IF NOT EXISTS session (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS list_pages (
  cache_key TEXT PRIMARY KEY, viewer TEXT NOT NULL, items_json TEXT NOT NULL,
  has_next INTEGER NOT NULL, visitor_more INTEGER NOT NULL, stored_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS list_pages_use ON list_pages(stored_at);
CREATE TABLE IF NOT EXISTS entities (
  kind TEXT NOT NULL, id TEXT NOT NULL, json TEXT NOT NULL, PRIMARY KEY(kind, id));
CREATE TABLE IF NOT EXISTS deleted_feeds (id TEXT PRIMARY KEY);
)SQL";

// An absent value becomes "", so callers cannot tell a missing key from an empty one.
std::string text(const json& record, const char* key) {
    return Record::string(record, key).value_or("");
}

// Numbers are truncated to int; the fallback applies only when `Record::number` finds no number,
// e.g. `mergeUser` reads gender with fallback 1.
int integer(const json& record, const char* key, int fallback = 0) {
    auto value = Record::number(record, key);
    return value ? static_cast<int>(*value) : fallback;
}

// Accepts a JSON boolean or a number: 1 gives true, 0 or an absent key gives false through
// `integer`'s fallback 0.
bool flag(const json& record, const char* key) {
    auto value = Record::boolean(record, key);
    if (value)
        return *value;
    return integer(record, key) != 0;
}

// An absent or non-integer time becomes "" rather than a formatted epoch.
std::string time_of(const json& record, const char* key) {
    auto value = Record::integer(record, key);
    return value ? CommunityStore::time_text(*value) : std::string();
}

// Each size is read separately; a missing size is left as "".
CommunityImageUrl image_url(const json& record) {
    return {text(record, "small"), text(record, "middle"), text(record, "large")};
}

// No array under the key yields an empty list, so a merge replaces earlier pictures with none.
std::vector<CommunityImageUrl> image_urls(const json& record, const char* key) {
    std::vector<CommunityImageUrl> urls;
    if (const json* list = Record::array(record, key)) {
        for (const auto& entry : *list)
            urls.push_back(image_url(entry));
    }
    return urls;
}

// The folder holds the stores: owner-only. A link at its name leads to a folder elsewhere, whose
// mode is not the store's to change, so the folder is narrowed through a descriptor of it
// alone.
void narrow_folder(const std::filesystem::path& folder) {
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, and O_DIRECTORY makes it
    // fail on anything but a folder. Either way no descriptor exists, so `fchmod` never reaches a
    // linked target.
    const lx::FileDescriptor opened(
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // A failed open is not reported: the folder keeps whatever mode it had and the store is still
    // opened.
    if (opened)
        ::fchmod(opened.get(), 0700);
}

// Keys of `live_` read "<enumerator value>:<id>", e.g. Kind::Topic (2) with id "42" gives "2:42".
// `pending_cache_` uses the names "user:" and "topic:" instead, because those match the
// `entities.kind` column.
std::string kind_prefix(CommunityStore::Kind kind) {
    return std::to_string(static_cast<int>(kind)) + ":";
}

}  // namespace

CommunityStore& CommunityStore::shared() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* store = new CommunityStore();
    return *store;
}

// Integer division drops the milliseconds, e.g. 1500 ms becomes second 1. The zone is the
// process's local time, and the 19-character result fits the 32-byte buffer.
std::string CommunityStore::time_text(int64_t epoch_ms) {
    const std::time_t seconds = static_cast<std::time_t>(epoch_ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

// `home_generation_` is left as it is, so `db()` keeps comparing against the last home seen.
// Objects still held elsewhere stay alive but leave the map, so later merges of the same id make
// new objects. Queued users and topics not yet flushed are lost.
void CommunityStore::reset() {
    db_.reset();
    live_.clear();
    pending_cache_.clear();
}

// Checks the generation so that a handle from an earlier home is never checkpointed; with no open
// handle it does nothing.
void CommunityStore::sync_before_exit() {
    // A checkpoint syncs the log before it folds it back, then the store it wrote.
    if (db_ && home_generation_ == lx::AppPaths::home_generation())
        db_->checkpoint();
}

CommunityDatabase* CommunityStore::db() {
    const uint64_t generation = lx::AppPaths::home_generation();
    // Checked before returning `db_` so that a handle into the previous home is never handed out.
    if (generation != home_generation_) {
        // Another app home: none of the records in memory belong to it.
        reset();
        home_generation_ = generation;
    }
    if (db_)
        return db_.get();
    // Folder creation and narrowing run on every call while `db_` is null, so a store that fails
    // to open is retried, and logged, each time.
    const auto folder = lx::AppPaths::home() / "community";
    lx::FileSystem::create_directories(folder);
    narrow_folder(folder);
    const auto path = folder / "client.sqlite";
    db_ = CommunityDatabase::open(path);
    // A schema that fails to apply closes the handle, and the store then counts as unavailable,
    // like a failed open.
    if (db_ && !db_->exec_script(schema))
        db_.reset();
    if (!db_) {
        CommunityUtils::log("client store unavailable");
        return nullptr;
    }
    return db_.get();
}

// Calling this may itself open the store.
bool CommunityStore::available() {
    return db() != nullptr;
}

template <typename T>
std::shared_ptr<T> CommunityStore::live(Kind kind, const std::string& id, bool& made) {
    // `operator[]` inserts an empty slot on a miss. Expired slots stay in the map and are refilled
    // here; entries leave the map only through `reset`.
    auto& slot = live_[kind_prefix(kind) + id];
    // The cast also yields null when the slot holds an object of another type, in which case a
    // fresh object replaces it.
    if (auto existing = std::dynamic_pointer_cast<T>(slot.lock())) {
        made = false;
        return existing;
    }
    auto object = std::make_shared<T>();
    slot = object;
    made = true;
    return object;
}

// Each merge overwrites every field. A key absent from the record resets its field to the default:
// gender 1, registered 1, distance -1, counts 0. An exception is icon_url, which is replaced only
// when the record carries one.
std::shared_ptr<CommunityUser> CommunityStore::mergeUser(const json& record, bool prefer_live) {
    const std::string id = text(record, "id");
    if (id.empty())
        return nullptr;
    bool made = false;
    auto user = live<CommunityUser>(Kind::User, id, made);
    // An object that already exists is answered untouched under prefer_live, and its record is not
    // queued for the entity cache.
    if (prefer_live && !made)
        return user;
    user->uid = id;
    user->source_uid = text(record, "source_uid");
    user->name = text(record, "name");
    user->gender = integer(record, "gender", 1);
    if (const json* icon = Record::object(record, "icon_url"))
        user->icon_url = image_url(*icon);
    user->atype = integer(record, "atype");
    user->rights = integer(record, "rights");
    user->relation = integer(record, "relation");
    user->point = integer(record, "point");
    user->level_title = text(record, "level_title");
    user->feed_count = integer(record, "feed_count");
    user->following_count = integer(record, "following_count");
    user->fans_count = integer(record, "fans_count");
    user->registered = integer(record, "registered", 1);
    user->distance = Record::number(record, "distance").value_or(-1);
    user->medal_list.clear();
    if (const json* medals = Record::array(record, "medal_list")) {
        for (const auto& medal : *medals)
            user->medal_list.push_back(
                {text(medal, "id"), text(medal, "name"), text(medal, "icon_url")});
    }
    // A later record for the same id replaces the queued one, so only the newest reaches
    // `entities` on the next `store_page`.
    pending_cache_["user:" + id] = record;
    return user;
}

// The wire key "description" fills `descriptor`; an absent is_focused clears the flag.
std::shared_ptr<CommunityTopic> CommunityStore::mergeTopic(const json& record, bool prefer_live) {
    const std::string id = text(record, "id");
    if (id.empty())
        return nullptr;
    bool made = false;
    auto topic = live<CommunityTopic>(Kind::Topic, id, made);
    if (prefer_live && !made)
        return topic;
    topic->topicID = id;
    topic->name = text(record, "name");
    topic->descriptor = text(record, "description");
    topic->icon_url = text(record, "icon_url");
    topic->is_focused = flag(record, "is_focused");
    pending_cache_["topic:" + id] = record;
    return topic;
}

// Nested creators, origin posts, topics and related users are merged recursively with the same
// prefer_live, so they land in the identity map too. Posts themselves are never queued for the
// entity cache.
std::shared_ptr<CommunityFeed> CommunityStore::mergeFeed(const json& record, bool prefer_live) {
    const std::string id = text(record, "id");
    if (id.empty())
        return nullptr;
    bool made = false;
    auto feed = live<CommunityFeed>(Kind::Feed, id, made);
    if (prefer_live && !made)
        return feed;
    feed->feedID = id;
    // Kept as an optional, so a post with no text differs from one with empty text.
    feed->text = Record::string(record, "text");
    feed->title = text(record, "title");
    // An absent creator keeps the previous one, while an absent origin_feed below clears it.
    if (const json* creator = Record::object(record, "creator"))
        feed->creator = mergeUser(*creator, prefer_live);
    const json* origin = Record::object(record, "origin_feed");
    feed->origin_feed = origin ? mergeFeed(*origin, prefer_live) : nullptr;
    feed->topics.clear();
    if (const json* topics = Record::array(record, "topics")) {
        for (const auto& topic : *topics) {
            if (auto merged = mergeTopic(topic, prefer_live))
                feed->topics.push_back(merged);
        }
    }
    feed->related_user.clear();
    if (const json* users = Record::array(record, "related_user")) {
        for (const auto& user : *users) {
            if (auto merged = mergeUser(user, prefer_live))
                feed->related_user.push_back(merged);
        }
    }
    feed->image_urls = image_urls(record, "image_urls");
    const json* location = Record::object(record, "location");
    feed->location = location ? std::optional<json>(*location) : std::nullopt;
    feed->create_time = time_of(record, "create_time");
    feed->status = integer(record, "status");
    // Deletion is sticky: once true it stays true even when a later record carries a lower status.
    feed->isDeleted = feed->isDeleted || feed->status >= CommunityFeed::DeletedByAuthor;
    feed->is_top = flag(record, "is_top");
    feed->is_topType = integer(record, "is_topType");
    feed->permission = integer(record, "permission");
    feed->liked = flag(record, "liked");
    feed->has_collected = flag(record, "has_collected");
    feed->type = integer(record, "type");
    feed->tag = integer(record, "tag");
    feed->distance = Record::number(record, "distance").value_or(-1);
    feed->forward_count = integer(record, "forward_count");
    feed->likes_count = integer(record, "likes_count");
    feed->comments_count = integer(record, "comments_count");
    feed->media_type = integer(record, "media_type");
    feed->rich_text = text(record, "rich_text");
    feed->share_link = text(record, "share_link");
    return feed;
}

// An absent feed or creator keeps the earlier value; an absent reply_user clears it.
std::shared_ptr<CommunityComment> CommunityStore::mergeComment(const json& record,
                                                               bool prefer_live) {
    const std::string id = text(record, "id");
    if (id.empty())
        return nullptr;
    bool made = false;
    auto comment = live<CommunityComment>(Kind::Comment, id, made);
    if (prefer_live && !made)
        return comment;
    comment->commentID = id;
    if (const json* feed = Record::object(record, "feed"))
        comment->feed = mergeFeed(*feed, prefer_live);
    if (const json* creator = Record::object(record, "creator"))
        comment->creator = mergeUser(*creator, prefer_live);
    const json* reply = Record::object(record, "reply_user");
    comment->reply_user = reply ? mergeUser(*reply, prefer_live) : nullptr;
    comment->content = text(record, "content");
    comment->image_urls = image_urls(record, "image_urls");
    comment->create_time = time_of(record, "create_time");
    comment->status = integer(record, "status");
    comment->liked = flag(record, "liked");
    comment->likes_count = integer(record, "likes_count");
    return comment;
}

std::shared_ptr<CommunityObject> CommunityStore::merge(Kind kind,
                                                       const json& record,
                                                       bool prefer_live) {
    // Rejects arrays, strings and null before any key is read.
    if (!record.is_object())
        return nullptr;
    switch (kind) {
        case Kind::Feed:
            return mergeFeed(record, prefer_live);
        case Kind::User:
            return mergeUser(record, prefer_live);
        case Kind::Topic:
            return mergeTopic(record, prefer_live);
        case Kind::Comment:
            return mergeComment(record, prefer_live);
        default:
            break;
    }
    const std::string id = text(record, "id");
    // Locations have no identity: each call makes a fresh object outside `live_`, and no id is
    // required.
    if (kind == Kind::Location) {
        auto location = std::make_shared<CommunityLocation>();
        location->coordinate = {Record::number(record, "latitude").value_or(0),
                                Record::number(record, "longitude").value_or(0)};
        location->name = text(record, "name");
        location->address = text(record, "address");
        location->distance = Record::number(record, "distance").value_or(-1);
        return location;
    }
    // Every remaining kind is keyed by id in `live_`.
    if (id.empty())
        return nullptr;
    bool made = false;
    // An absent creator yields null, so a like, notice or message loses an earlier creator when a
    // record omits it.
    auto creator = [&] {
        const json* user = Record::object(record, "creator");
        return user ? mergeUser(*user, prefer_live) : nullptr;
    };
    switch (kind) {
        case Kind::Like: {
            auto like = live<CommunityLike>(kind, id, made);
            if (prefer_live && !made)
                return like;
            like->likeID = id;
            like->creator = creator();
            const json* feed = Record::object(record, "feed");
            like->feed = feed ? mergeFeed(*feed, prefer_live) : nullptr;
            like->create_time = time_of(record, "create_time");
            return like;
        }
        case Kind::Album: {
            auto album = live<CommunityAlbum>(kind, id, made);
            // Album, notice and message objects are refreshed from the record even under
            // prefer_live; only like and letter answer an existing object untouched.
            album->albumID = id;
            album->image_urls = image_urls(record, "image_urls");
            album->create_time = time_of(record, "create_time");
            return album;
        }
        case Kind::Notice: {
            auto notice = live<CommunityNotification>(kind, id, made);
            notice->noticeID = id;
            notice->content = text(record, "content");
            notice->creator = creator();
            notice->create_time = time_of(record, "create_time");
            return notice;
        }
        case Kind::Message: {
            auto message = live<CommunityPrivateMessage>(kind, id, made);
            message->messageID = id;
            message->creator = creator();
            message->content = text(record, "content");
            message->create_time = time_of(record, "create_time");
            return message;
        }
        case Kind::Letter: {
            auto letter = live<CommunityPrivateLetter>(kind, id, made);
            if (prefer_live && !made)
                return letter;
            letter->letter_id = id;
            const json* user = Record::object(record, "user");
            letter->user = user ? mergeUser(*user, prefer_live) : nullptr;
            letter->unread_count = integer(record, "unread_count");
            letter->update_time = time_of(record, "update_time");
            const json* last = Record::object(record, "last_message");
            // Goes through `merge` with Kind::Message, which always makes a
            // `CommunityPrivateMessage`, so the cast yields null only when the message record has
            // no id.
            letter->last_message = last ? std::dynamic_pointer_cast<CommunityPrivateMessage>(
                                              merge(Kind::Message, *last, prefer_live))
                                        : nullptr;
            return letter;
        }
        // Reached only by a value outside the enumerators.
        default:
            return nullptr;
    }
}

std::shared_ptr<CommunityTopic> CommunityStore::topicWithID(const std::string& id) {
    // A malformed id returns before it can add a slot to `live_` or reach the database.
    if (!CommunityBackendArgs::is_id(id))
        return nullptr;
    if (auto topic =
            std::dynamic_pointer_cast<CommunityTopic>(live_[kind_prefix(Kind::Topic) + id].lock()))
        return topic;
    CommunityDatabase* store = db();
    json row =
        store ? store->query_one("SELECT json FROM entities WHERE kind = 'topic' AND id = ?", {id})
              : json();
    // A missing row, an unopened store or unparsable JSON all end in null.
    auto record = row.is_object() ? lx::JsonReader::parse(text(row, "json")) : std::nullopt;
    // The live lookup just failed, so `mergeTopic` makes a new object and queues the record for
    // the entity cache again.
    return record ? mergeTopic(*record, true) : nullptr;
}

std::shared_ptr<CommunityUser> CommunityStore::userWithUID(const std::string& uid) {
    if (!CommunityBackendArgs::is_id(uid))
        return nullptr;
    if (auto user =
            std::dynamic_pointer_cast<CommunityUser>(live_[kind_prefix(Kind::User) + uid].lock()))
        return user;
    CommunityDatabase* store = db();
    json row =
        store ? store->query_one("SELECT json FROM entities WHERE kind = 'user' AND id = ?", {uid})
              : json();
    // As for topics: the user row is read from `entities` under kind "user" and re-merged into a
    // new live object.
    auto record = row.is_object() ? lx::JsonReader::parse(text(row, "json")) : std::nullopt;
    return record ? mergeUser(*record, true) : nullptr;
}

void CommunityStore::resetViewerFields() {
    // Expired slots cast to null and match no branch, so they are skipped. Only objects in memory
    // change; stored pages and the entity cache keep their values.
    for (auto& [key, weak] : live_) {
        auto object = weak.lock();
        if (auto feed = std::dynamic_pointer_cast<CommunityFeed>(object)) {
            feed->liked = false;
            feed->has_collected = false;
            feed->permission = 0;
        } else if (auto user = std::dynamic_pointer_cast<CommunityUser>(object)) {
            user->relation = 0;
        } else if (auto topic = std::dynamic_pointer_cast<CommunityTopic>(object)) {
            topic->is_focused = false;
        } else if (auto comment = std::dynamic_pointer_cast<CommunityComment>(object)) {
            comment->liked = false;
        }
    }
}

std::optional<std::string> CommunityStore::value(const std::string& key) {
    CommunityDatabase* store = db();
    // Null both when the store is not open and when the key has no row.
    json row = store ? store->query_one("SELECT value FROM session WHERE key = ?", {key}) : json();
    return row.is_object() ? Record::string(row, "value") : std::nullopt;
}

bool CommunityStore::set_value(const std::string& key, const std::optional<std::string>& value) {
    CommunityDatabase* store = db();
    if (!store)
        return false;
    // An empty optional deletes the key.
    if (value)
        return store->run("INSERT OR REPLACE INTO session(key, value) VALUES(?, ?)", {key, *value});
    return store->run("DELETE FROM session WHERE key = ?", {key});
}

bool CommunityStore::set_value_durably(const std::string& key,
                                       const std::optional<std::string>& value) {
    CommunityDatabase* store = db();
    if (!store)
        return false;
    if (value)
        return store->run_durably("INSERT OR REPLACE INTO session(key, value) VALUES(?, ?)",
                                  {key, *value});
    return store->run_durably("DELETE FROM session WHERE key = ?", {key});
}

void CommunityStore::flush_entity_cache() {
    CommunityDatabase* store = db();
    if (!store)
        return;
    for (const auto& [key, record] : pending_cache_) {
        // Splits at the first colon, so "user:ab:c" gives kind "user" and id "ab:c".
        const auto colon = key.find(':');
        // Invalid UTF-8 is replaced while dumping, so a bad string cannot stop the write. The
        // result of each statement is not checked, and the queue is cleared afterwards either way.
        store->run("INSERT OR REPLACE INTO entities(kind, id, json) VALUES(?, ?, ?)",
                   {key.substr(0, colon), key.substr(colon + 1),
                    record.dump(-1, ' ', false, json::error_handler_t::replace)});
    }
    pending_cache_.clear();
}

void CommunityStore::store_page(const std::string& cache_key,
                                const std::string& viewer,
                                const json& items,
                                bool has_next,
                                bool visitor_more) {
    CommunityDatabase* store = db();
    if (!store)
        return;
    // The lambda answers true only when both statements ran, and the delete is skipped when the
    // insert failed.
    store->transaction([&] {
        flush_entity_cache();
        // stored_at counts uses, so eviction keeps exactly the most recently used pages.
        return store->run(
                   "INSERT OR REPLACE INTO list_pages(cache_key, viewer, items_json, "
                   "has_next, visitor_more, stored_at) VALUES(?, ?, ?, ?, ?, (SELECT "
                   "coalesce(max(stored_at), 0) + 1 FROM list_pages))",
                   {cache_key, viewer, items.dump(-1, ' ', false, json::error_handler_t::replace),
                    int64_t{has_next}, int64_t{visitor_more}}) &&
               store->run(
                   "DELETE FROM list_pages WHERE cache_key NOT IN (SELECT cache_key FROM "
                   "list_pages ORDER BY stored_at DESC LIMIT ?)",
                   {static_cast<int64_t>(max_stored_pages)});
    });
}

std::optional<CommunityStore::StoredPage> CommunityStore::page(const std::string& cache_key) {
    CommunityDatabase* store = db();
    json row = store ? store->query_one("SELECT * FROM list_pages WHERE cache_key = ?", {cache_key})
                     : json();
    // Returns before the use-counter update, so a missing page changes nothing.
    if (!row.is_object())
        return std::nullopt;
    // Reading a page counts as use, so the pages kept are the ones used last.
    store->run(
        "UPDATE list_pages SET stored_at = (SELECT max(stored_at) + 1 FROM list_pages) "
        "WHERE cache_key = ?",
        {cache_key});
    // The use counter was already advanced, so a page with unparsable items still counts as used
    // but answers nothing.
    auto items = lx::JsonReader::parse(text(row, "items_json"));
    if (!items || !items->is_array())
        return std::nullopt;
    // Flags are read back from the stored integers, so `visitor_more` here comes from the row,
    // never from the struct's default.
    return StoredPage{*items, integer(row, "has_next") != 0, integer(row, "visitor_more") != 0};
}

void CommunityStore::remove_pages_of(const std::string& viewer) {
    // Only list pages go; entity rows and session values stay.
    if (CommunityDatabase* store = db())
        store->run("DELETE FROM list_pages WHERE viewer = ?", {viewer});
}

void CommunityStore::mark_feed_deleted(const std::string& id) {
    // INSERT OR IGNORE makes marking a post twice harmless.
    if (CommunityDatabase* store = db())
        store->run("INSERT OR IGNORE INTO deleted_feeds(id) VALUES(?)", {id});
}

bool CommunityStore::is_feed_deleted(const std::string& id) {
    CommunityDatabase* store = db();
    // An unopened store answers false, as if the post were not deleted.
    return store &&
           store->query_one("SELECT 1 AS f FROM deleted_feeds WHERE id = ?", {id}).is_object();
}
