#include "services/community/backend/EmbeddedCommunityBackend.h"

#include <malloc.h>

#include <any>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/backend/CommunityBackendAuth.h"
#include "services/community/backend/CommunityBackendCall.h"
#include "services/community/backend/CommunityBackendImages.h"
#include "services/community/backend/CommunityBackendLists.h"
#include "services/community/backend/CommunityBackendSchema.h"
#include "services/community/backend/CommunityBackendSeed.h"
#include "services/community/backend/CommunityBackendWrites.h"
#include "services/community/backend/CommunityDiskReserve.h"
#include "services/community/backend/CommunityEnvelope.h"
#include "services/community/backend/CommunityLogSync.h"
#include "services/community/backend/CommunityUnstoredRecords.h"
#include "services/community/common/CommunityDatabase.h"
#include "services/community/common/CommunityUtils.h"

using nlohmann::json;
using Outcome = CommunityBackendOutcome;

namespace {

// Answered writes reach the disk within this long: a power cut loses at most this much. Synced
// at every commit, each write would wait for the disk.
constexpr double log_sync_delay_s = 1.0;

// The code of a request that found no room on the disk for its writes.
constexpr int storage_full_code = 90002;
// The code of a request that found a store that cannot be opened (docs/community-service.md).
constexpr int store_unavailable_code = 90003;

// Room kept on the disk for a logout (CommunityDiskReserve): about 250 pages of the log, many
// times what a logout writes, its signature's record and the old ones it drops included.
constexpr int64_t logout_reserve_bytes = 1 << 20;

enum class Access { Anyone, Session };

// What a request is for. A read's own writes (its signature, a list's read mark, a session's
// last use, a first config's welcome) may be lost: on a full disk it is answered without them.
// A logout must not be refused: on a full disk it commits in the room kept in reserve.
enum class Effect { Writes, Reads, EndsSession };

struct Operation {
    Access access;
    std::function<Outcome(CommunityBackendCall&)> run;
    // Slow work on the arguments alone (asking the token verifier, decoding a picture), done
    // with the store unlocked so no other request waits for it; run finds its result in
    // call.prepared.
    std::function<std::any(const json& args, const CommunityBackendConfig& config)> prepare = {};
    Effect effect = Effect::Writes;
};

const std::map<std::string, Operation>& operations() {
    using W = CommunityBackendWrites;
    using A = CommunityBackendAuth;
    static const auto* table = new std::map<std::string, Operation>{
        {"auth.login", {Access::Anyone, A::login, A::check_platform_token}},
        {"auth.logout", {Access::Session, A::logout, {}, Effect::EndsSession}},
        {"auth.email_login", {Access::Anyone, A::email_login}},
        {"auth.sign_up", {Access::Anyone, A::sign_up}},
        {"auth.forgot_password", {Access::Anyone, A::forgot_password}},
        {"config.get", {Access::Session, A::config, {}, Effect::Reads}},
        {"config.template", {Access::Anyone, A::template_choice}},
        {"list", {Access::Anyone, CommunityBackendLists::list, {}, Effect::Reads}},
        {"feed.post", {Access::Session, W::post_feed}},
        {"feed.sent", {Access::Session, W::sent_feed, {}, Effect::Reads}},
        {"feed.forward", {Access::Session, W::forward_feed}},
        {"feed.like", {Access::Session, W::like_feed}},
        {"feed.favourite", {Access::Session, W::favourite_feed}},
        {"feed.delete", {Access::Session, W::delete_feed}},
        {"feed.report", {Access::Session, [](auto& c) { return W::report(c, "feed"); }}},
        {"feed.share_stat", {Access::Anyone, W::share_stat}},
        {"comment.post", {Access::Session, W::post_comment}},
        {"comment.like", {Access::Session, W::like_comment}},
        {"comment.delete", {Access::Session, W::delete_comment}},
        {"comment.report", {Access::Session, [](auto& c) { return W::report(c, "comment"); }}},
        {"user.follow", {Access::Session, W::follow_user}},
        {"user.report", {Access::Session, [](auto& c) { return W::report(c, "user"); }}},
        {"user.update_profile", {Access::Session, W::update_profile}},
        {"user.update_icon", {Access::Session, CommunityBackendImages::update_icon}},
        {"topic.follow", {Access::Session, W::follow_topic}},
        {"topic.all", {Access::Anyone, W::all_topics, {}, Effect::Reads}},
        {"letter.open", {Access::Session, W::open_letter}},
        {"letter.send", {Access::Session, W::send_message}},
        {"image.upload",
         {Access::Session, CommunityBackendImages::upload, CommunityBackendImages::prepare}},
    };
    return *table;
}

bool listed(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

struct EmbeddedCommunityBackend::Store : std::enable_shared_from_this<Store> {
    Store(std::filesystem::path database_path, CommunityBackendConfig backend_config)
        : path(std::move(database_path)),
          config(std::move(backend_config)),
          seed_path(default_seed_path()),
          reserve(path.string() + "-reserve", logout_reserve_bytes),
          unstored(config.max_unstored_signatures) {}
    ~Store();

    bool open_locked();
    int64_t now() const;
    json handle(const json& request);
    // The app key, the signature and the window: null when the envelope may be answered.
    json check_envelope_locked(const CommunityEnvelope::Request& request, int64_t time);
    // Inside the request's transaction: records the signature and refuses one seen within the
    // window (a captured request sent again). Null when the request is new; nothing when the
    // store could not record it.
    std::optional<json> check_replay_locked(const CommunityEnvelope::Request& request,
                                            int64_t time);
    // A read that found no room to record its signature, run again in a transaction that
    // keeps nothing: a signature already recorded, or kept in memory, is still refused, and its
    // own is kept in memory.
    json answer_unrecorded_locked(const CommunityEnvelope::Request& request,
                                  const Operation& operation);
    // The answer to a request whose writes failed: a full disk says so.
    json store_failure_locked();
    // The community's state and the session, making the call: null when it may run.
    json admit_locked(const CommunityEnvelope::Request& request,
                      const Operation& operation,
                      int64_t time,
                      std::optional<CommunityBackendCall>& call);
    std::optional<std::string> blob(const std::string& url);
    // Folds the log back into the store once it holds config.checkpoint_log_pages.
    void fold_log_locked();
    // Lets go of the pages writes copied into SQLite's cache, if the store is still there.
    static void release_memory(const std::weak_ptr<Store>& weak);

    const std::filesystem::path path;
    const CommunityBackendConfig config;
    // Set when the backend is let go; tasks still queued then leave the store shut.
    std::atomic<bool> closed = false;
    std::mutex mutex;  // the connection: handle() may also run on a caller's thread
    std::filesystem::path seed_path;
    std::function<int64_t()> clock;
    std::unique_ptr<CommunityDatabase> db;
    // Syncs the connection's log a second after each commit, on a thread of its own, whatever
    // holds the store. Set once, holding both the store's lock and its own; read holding either,
    // so a process about to end syncs the log without waiting for the store.
    std::mutex log_sync_mutex;
    std::shared_ptr<CommunityLogSync> log_sync;
    // Where the log is folded back between requests; pages in the log after the last commit.
    std::weak_ptr<lx::DispatchQueue> queue;
    int log_pages = 0;
    bool fold_queued = false;
    CommunityDiskReserve reserve;
    // What a full disk kept out of the store.
    CommunityUnstoredRecords unstored;
};

EmbeddedCommunityBackend::EmbeddedCommunityBackend(std::filesystem::path database_path,
                                                   CommunityBackendConfig config)
    : store_(std::make_shared<Store>(std::move(database_path), std::move(config))),
      queue_(lx::DispatchQueue::make_serial("community.backend")) {
    store_->queue = queue_;
}

EmbeddedCommunityBackend::~EmbeddedCommunityBackend() {
    store_->closed = true;
}

// Nothing else holds the store any more: what the log holds is made durable now rather than
// left to the system.
EmbeddedCommunityBackend::Store::~Store() {
    if (log_sync)
        log_sync->sync_now();
}

std::filesystem::path EmbeddedCommunityBackend::default_seed_path() {
    return lx::AppPaths::resource_dir() / "community" / "seed.json";
}

void EmbeddedCommunityBackend::set_clock(std::function<int64_t()> now_ms) {
    std::lock_guard lock(store_->mutex);
    store_->clock = std::move(now_ms);
}

int64_t EmbeddedCommunityBackend::cache_bytes() const {
    std::lock_guard lock(store_->mutex);
    return store_->db ? store_->db->cache_bytes() : 0;
}

void EmbeddedCommunityBackend::set_seed_path(std::filesystem::path path) {
    std::lock_guard lock(store_->mutex);
    store_->seed_path = std::move(path);
}

void EmbeddedCommunityBackend::send(json request, ReplyHandler done) {
    // An operation with slow work of its own waits for the network or the processor, not for
    // the queue: it locks the store only for its reads and writes.
    const auto op = request.is_object() ? request.find("op") : request.end();
    const bool slow = op != request.end() && op->is_string() &&
                      operations().contains(op->get<std::string>()) &&
                      operations().at(op->get<std::string>()).prepare;
    auto queue = slow ? lx::DispatchQueue::blocking() : queue_;
    queue->async([store = store_, request = std::move(request), done = std::move(done)] {
        if (store->closed)
            done(CommunityEnvelope::failure(-1004, "community backend closed"));
        else
            done(store->handle(request));
    });
}

void EmbeddedCommunityBackend::fetch_blob(std::string url, BlobHandler done) {
    queue_->async([store = store_, url = std::move(url), done = std::move(done)] {
        auto bytes = store->closed ? std::nullopt : store->blob(url);
        if (bytes)
            done(std::move(bytes), std::nullopt);
        else
            done(std::nullopt, lx::Error{"NSURLErrorDomain", -1100, "no such image"});
    });
}

void EmbeddedCommunityBackend::sync_before_exit() {
    std::shared_ptr<CommunityLogSync> sync;
    {
        std::lock_guard lock(store_->log_sync_mutex);
        sync = store_->log_sync;
    }
    if (sync)
        sync->sync_now();
}

json EmbeddedCommunityBackend::handle(const json& request) {
    return store_->handle(request);
}

std::optional<std::string> EmbeddedCommunityBackend::blob(const std::string& url) {
    return store_->blob(url);
}

int64_t EmbeddedCommunityBackend::Store::now() const {
    if (clock)
        return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool EmbeddedCommunityBackend::Store::open_locked() {
    if (db)
        return true;
    lx::FileSystem::create_directories(path.parent_path());
    auto opened = CommunityDatabase::open(path);
    // Pages read through a mapping of the store cost no system call each; a request's index
    // walks touch pages all over a large store.
    if (!opened || !opened->exec_script("PRAGMA mmap_size = 2147418112"))
        return false;
    // Set before the schema and the seed write, so that their log is folded back after the
    // first request rather than inside it, and synced soon after. A timed sync means the writes
    // have been quiet for a second: the pages they copied into SQLite's cache go, between
    // requests. Only the queue is held on the sync's thread, never the store: the store's last
    // holder waits for that thread to end.
    auto sync = std::make_shared<CommunityLogSync>(
        opened->log_path(), log_sync_delay_s, [serial = queue, weak = weak_from_this()] {
            if (auto backend_queue = serial.lock())
                backend_queue->async([weak] { release_memory(weak); });
        });
    opened->set_commit_observer([this, sync](int pages) {
        log_pages = pages;
        sync->committed();
    });
    if (!CommunityBackendSchema::migrate(*opened))
        return false;
    // The seed loads in one transaction that ends by marking it done, so a first launch killed
    // mid-seed (or out of disk) left no mark and this open tries again.
    const bool seeded =
        opened->query_one("SELECT value FROM meta WHERE key = 'seed_done'").is_object();
    if (!seeded && config.seed) {
        // A seed that fails to load leaves an empty community, not a broken one.
        if (!CommunityBackendSeed::load(*opened, seed_path, now()))
            CommunityUtils::log("seed not loaded");
        // The load leaves the page cache full of the pictures it wrote, and glibc keeps this
        // thread's arena for the load's freed buffers otherwise.
        opened->release_memory();
        ::malloc_trim(0);
    }
    db = std::move(opened);
    {
        std::lock_guard lock(log_sync_mutex);
        log_sync = std::move(sync);
    }
    reserve.hold();
    return true;
}

// The write back and its syncs cost a post's own work several times over every few hundred
// posts; on the queue, between requests, no reply waits for them. A log that outgrows four
// times its size while the fold waits behind other requests, or a backend already let go,
// folds it in place.
void EmbeddedCommunityBackend::Store::fold_log_locked() {
    if (!db || log_pages < config.checkpoint_log_pages)
        return;
    auto serial = queue.lock();
    if (!serial || log_pages >= 4 * config.checkpoint_log_pages) {
        if (db->checkpoint())
            log_pages = 0;
        return;
    }
    if (fold_queued)
        return;
    fold_queued = true;
    serial->async([store = shared_from_this()] {
        std::lock_guard lock(store->mutex);
        store->fold_queued = false;
        if (!store->closed && store->db && store->db->checkpoint())
            store->log_pages = 0;
    });
}

// Reads come through the mapping of the store, which costs no copy.
void EmbeddedCommunityBackend::Store::release_memory(const std::weak_ptr<Store>& weak) {
    auto store = weak.lock();
    if (!store)
        return;
    std::lock_guard lock(store->mutex);
    if (store->db)
        store->db->release_memory();
}

std::optional<std::string> EmbeddedCommunityBackend::Store::blob(const std::string& url) {
    constexpr std::string_view scheme = "community-image://";
    if (url.rfind(scheme, 0) != 0 || url.size() != scheme.size() + 26)
        return std::nullopt;
    const std::string id = url.substr(scheme.size(), 24);
    const std::string size = url.substr(scheme.size() + 24);
    if (!CommunityBackendArgs::is_id(id))
        return std::nullopt;
    std::lock_guard lock(mutex);
    if (!open_locked())
        return std::nullopt;
    if (size == "/s")
        return db->query_blob("SELECT small FROM images WHERE id = ?", {id});
    if (size == "/m")
        return db->query_blob("SELECT middle FROM images WHERE id = ?", {id});
    if (size == "/l")
        return db->query_blob("SELECT large FROM images WHERE id = ?", {id});
    return std::nullopt;
}

std::optional<json> EmbeddedCommunityBackend::Store::check_replay_locked(
    const CommunityEnvelope::Request& request,
    int64_t time) {
    // Older ones fall outside the window and are refused for that already. The signatures are
    // in the store, so a restart forgets none and another backend on the same home sees them;
    // those a full disk kept out of it are in memory.
    unstored.drop_signatures_before(time - config.request_window_ms);
    if (!db->run("DELETE FROM seen_requests WHERE ts < ?", {time - config.request_window_ms}) ||
        !db->run("INSERT INTO seen_requests(sig, ts) VALUES(?, ?) ON CONFLICT(sig) DO NOTHING",
                 {request.sig, request.ts}))
        return std::nullopt;
    if (db->changes() == 0 || unstored.holds_signature(request.sig))
        return CommunityEnvelope::failure(90001, "request replayed");
    return json();
}

json EmbeddedCommunityBackend::Store::answer_unrecorded_locked(
    const CommunityEnvelope::Request& request,
    const Operation& operation) {
    const int64_t time = now();
    unstored.drop_signatures_before(time - config.request_window_ms);
    std::optional<CommunityBackendCall> call;
    bool replayed = unstored.holds_signature(request.sig);
    json refused;
    Outcome outcome;
    bool ran = false;
    db->transaction([&] {
        replayed = replayed || !db->query_one("SELECT 1 AS seen FROM seen_requests WHERE sig = ?",
                                              {request.sig})
                                    .is_null();
        if (!replayed)
            refused = admit_locked(request, operation, time, call);
        if (!replayed && refused.is_null())
            outcome = operation.run(*call);
        ran = true;
        return false;
    });
    if (!ran || (outcome.code == 90001 && db->out_of_space()))
        return store_failure_locked();
    if (replayed)
        return CommunityEnvelope::failure(90001, "request replayed");
    // Past the bound a request cannot be told from a captured copy of it: not answered.
    if (!unstored.keep_signature(request.sig, request.ts))
        return CommunityEnvelope::failure(storage_full_code, "storage full");
    if (!refused.is_null())
        return refused;
    if (outcome.failed())
        return CommunityEnvelope::failure(outcome.code, outcome.reason, outcome.retry_after);
    return CommunityEnvelope::success(std::move(outcome.data), std::move(outcome.page), time);
}

json EmbeddedCommunityBackend::Store::store_failure_locked() {
    if (db->out_of_space())
        return CommunityEnvelope::failure(storage_full_code, "storage full");
    return CommunityEnvelope::failure(90001, "store failure: " + db->last_error());
}

json EmbeddedCommunityBackend::Store::check_envelope_locked(
    const CommunityEnvelope::Request& request,
    int64_t time) {
    if (request.app_key != config.app_key ||
        !CommunityEnvelope::same_signature(
            request.sig, CommunityEnvelope::signature(config.app_secret, request)))
        return CommunityEnvelope::failure(70011, "app key invalid");
    if (request.ts < time - config.request_window_ms ||
        request.ts > time + config.request_window_ms)
        return CommunityEnvelope::failure(90001, "request outside the time window");
    return nullptr;
}

json EmbeddedCommunityBackend::Store::admit_locked(const CommunityEnvelope::Request& request,
                                                   const Operation& operation,
                                                   int64_t time,
                                                   std::optional<CommunityBackendCall>& call) {
    if (!config.community_open)
        return CommunityEnvelope::failure(70017, "community closed");
    if (listed(config.blocked_installs, request.install))
        return CommunityEnvelope::failure(10017, "device blocked");
    call.emplace(CommunityBackendCall{*db, config, time, request.install, "", "", request.args});
    call->viewer = CommunityBackendAuth::session_uid(*call, request.token);
    if (operation.access == Access::Session && call->viewer.empty())
        return CommunityEnvelope::failure(10003, "not logged in");
    if (operation.access == Access::Session && request.op != "auth.logout" &&
        !db->query_one("SELECT 1 AS f FROM users WHERE uid = ? AND banned = 1", {call->viewer})
             .is_null())
        return CommunityEnvelope::failure(10011, "banned");
    return nullptr;
}

json EmbeddedCommunityBackend::Store::handle(const json& body) {
    auto request = CommunityEnvelope::parse_request(body);
    if (!request)
        return CommunityEnvelope::failure(90001, "malformed request");
    std::unique_lock lock(mutex);
    if (json refused = check_envelope_locked(*request, now()); !refused.is_null())
        return refused;
    auto found = operations().find(request->op);
    if (found == operations().end())
        return CommunityEnvelope::failure(90001, "unknown operation");
    const Operation& operation = found->second;
    if (!open_locked())
        return CommunityEnvelope::failure(store_unavailable_code, "store unavailable");
    std::optional<CommunityBackendCall> call;
    std::any prepared;
    json refused;
    if (operation.prepare) {
        // Only a new request from a caller the checks let in gets slow work done for it; its
        // signature is kept before the work starts.
        const bool checked = db->transaction([&] {
            auto replay = check_replay_locked(*request, now());
            if (!replay)
                return false;
            refused = replay->is_null() ? admit_locked(*request, operation, now(), call)
                                        : std::move(*replay);
            return true;
        });
        if (!checked)
            return store_failure_locked();
        if (!refused.is_null())
            return refused;
        lock.unlock();
        prepared = operation.prepare(request->args, config);
        lock.lock();
    }
    // Checked again after slow work: the session may have ended meanwhile.
    const int64_t time = now();
    // One transaction for the whole request, its signature and session checks included: its
    // reads share one snapshot and one lock of the store instead of taking them statement by
    // statement, and its writes are committed together. A handler's own refusal keeps what it
    // wrote, as it would without it.
    Outcome outcome;
    const auto run = [&] {
        return db->transaction([&] {
            outcome = {};
            if (!operation.prepare) {
                auto replay = check_replay_locked(*request, time);
                if (!replay)
                    return false;
                refused = std::move(*replay);
            }
            if (refused.is_null())
                refused = admit_locked(*request, operation, time, call);
            if (!refused.is_null())
                return true;
            call->prepared = std::move(prepared);
            outcome = operation.run(*call);
            return true;
        });
    };
    bool stored = run();
    // A logout that found the disk full commits in the room kept for it; past that, it is
    // refused as any write is, and the session stays.
    if (!stored && operation.effect == Effect::EndsSession && db->out_of_space() &&
        reserve.release())
        stored = run();
    // A write that must survive a power cut once answered is synced before the answer, and
    // before a fold could write the store back; one whose sync failed is answered as a store
    // failure, since the answer would claim what a power cut may take back.
    if (stored && call && call->durable_at_once && !log_sync->sync_now())
        return CommunityEnvelope::failure(90001, "store failure: log not synced");
    fold_log_locked();
    if (stored) {
        // Made again once a write finds room, for the next logout on a full disk.
        reserve.hold();
    }
    // A read sent again does no harm, so one that could not record its signature for want of
    // space is still answered; a write keeps its guard.
    if (!stored && operation.effect == Effect::Reads && db->out_of_space())
        return answer_unrecorded_locked(*request, operation);
    // A handler that met a full disk in a write of its own answers a store failure too.
    if (!stored || (outcome.code == 90001 && db->out_of_space()))
        return store_failure_locked();
    if (!refused.is_null())
        return refused;
    if (outcome.failed()) {
        CommunityUtils::log(request->op + " failed " + std::to_string(outcome.code));
        return CommunityEnvelope::failure(outcome.code, outcome.reason, outcome.retry_after);
    }
    return CommunityEnvelope::success(std::move(outcome.data), std::move(outcome.page), time);
}
