#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "services/community/CommunityObject.h"

class CommunityComment;
class CommunityDatabase;
class CommunityFeed;
class CommunityTopic;
class CommunityUser;

// The client's records: the identity map, which keeps one live object per id and merges
// every reply into it, and the client store ("<home>/community/client.sqlite", owner-only),
// which keeps the session, the unsent post, each list's last first page, an entity cache and
// the ids of posts deleted here. Main thread only.
class CommunityStore {
public:
    enum class Kind { Feed, User, Topic, Comment, Like, Album, Notice, Letter, Message, Location };

    struct StoredPage {
        nlohmann::json items;
        bool has_next = false;
        bool visitor_more = true;
    };

    static CommunityStore& shared();

    // Merges a wire record into its live object (made when there is none) and answers it; null
    // for a record without an id. With prefer_live, a live object is answered as it is.
    std::shared_ptr<CommunityObject> merge(Kind kind,
                                           const nlohmann::json& record,
                                           bool prefer_live = false);
    std::shared_ptr<CommunityUser> mergeUser(const nlohmann::json& record,
                                             bool prefer_live = false);
    std::shared_ptr<CommunityFeed> mergeFeed(const nlohmann::json& record,
                                             bool prefer_live = false);
    std::shared_ptr<CommunityTopic> mergeTopic(const nlohmann::json& record,
                                               bool prefer_live = false);
    std::shared_ptr<CommunityComment> mergeComment(const nlohmann::json& record,
                                                   bool prefer_live = false);

    // The live object, else the entity cache; null for a malformed or unknown id.
    std::shared_ptr<CommunityTopic> topicWithID(const std::string& id);
    std::shared_ptr<CommunityUser> userWithUID(const std::string& uid);

    // Clears liked, has_collected, relation, is_focused and permission of every live record.
    void resetViewerFields();

    // Whether the client store is open, opening it when it is not yet.
    bool available();

    // Values of the session kept across launches; an empty optional removes one. False when
    // the store is not open or the write failed: the value before it stands.
    std::optional<std::string> value(const std::string& key);
    bool set_value(const std::string& key, const std::optional<std::string>& value);
    // The same, synced before it answers true: on the disk for good, a power cut included.
    bool set_value_durably(const std::string& key, const std::optional<std::string>& value);

    void store_page(const std::string& cache_key,
                    const std::string& viewer,
                    const nlohmann::json& items,
                    bool has_next,
                    bool visitor_more);
    std::optional<StoredPage> page(const std::string& cache_key);
    // Drops the viewer's stored pages (logout).
    void remove_pages_of(const std::string& viewer);
    // Remembers a post deleted here; stored pages stop showing it.
    void mark_feed_deleted(const std::string& id);
    bool is_feed_deleted(const std::string& id);

    // Epoch milliseconds as "yyyy-MM-dd HH:mm:ss" in local time.
    static std::string time_text(int64_t epoch_ms);

    // Closes the store and forgets every live object (tests, a changed app home).
    void reset();
    // Makes every write so far durable, for a process about to end: under synchronous=NORMAL a
    // commit waits in the write-ahead log, which only a checkpoint syncs. Opens no store.
    void sync_before_exit();

    static constexpr size_t max_stored_pages = 300;

private:
    CommunityStore() = default;
    CommunityDatabase* db();
    template <typename T>
    std::shared_ptr<T> live(Kind kind, const std::string& id, bool& made);
    void flush_entity_cache();

    std::unique_ptr<CommunityDatabase> db_;
    uint64_t home_generation_ = 0;
    std::unordered_map<std::string, std::weak_ptr<CommunityObject>> live_;
    // Users and topics merged since the last stored page, written with the next one.
    std::unordered_map<std::string, nlohmann::json> pending_cache_;
};
