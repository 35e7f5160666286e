#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "services/community/backend/CommunityBackend.h"
#include "services/community/backend/CommunityBackendConfig.h"

class CommunityDatabase;
namespace lx {
class DispatchQueue;
}

// The community server, on SQLite in the app home. It checks every envelope as a server
// would (app key, signature, a time window, the session) and answers on its own serial queue
// "community.backend", which owns the only connection. The store opens, and on creation loads
// the first-run demo content, on the first request, so launching costs nothing. Letting the
// backend go never waits: a task already running finishes on the store it shares, and queued
// ones answer -1004 (cannot connect) without opening it again.
class EmbeddedCommunityBackend final : public CommunityBackend {
public:
    EmbeddedCommunityBackend(std::filesystem::path database_path, CommunityBackendConfig config);
    ~EmbeddedCommunityBackend() override;

    void send(nlohmann::json request, ReplyHandler done) override;
    void fetch_blob(std::string url, BlobHandler done) override;
    // Syncs the store's write-ahead log, without the store's lock or the queue, so a request
    // holding either (a slow search) does not hold it back; it waits at most for a timed sync
    // already under way.
    void sync_before_exit() override;

    // Answers one request on the calling thread: a success or a failure envelope.
    nlohmann::json handle(const nlohmann::json& request);
    // The stored bytes behind "community-image://<id>/<s|m|l>", on the calling thread.
    std::optional<std::string> blob(const std::string& url);

    // The time, epoch milliseconds, that requests and sessions are judged by (tests move it).
    void set_clock(std::function<int64_t()> now_ms);
    // Where the first-run demo content is read from when the store is created (tests point it
    // at a file of their own).
    void set_seed_path(std::filesystem::path path);

    static std::filesystem::path default_seed_path();

    // Bytes of store pages SQLite holds in memory: the pages writes copied there, until the
    // writes have been quiet for a second.
    int64_t cache_bytes() const;

private:
    struct Store;

    // Shared with every queued task, so none outlives what it reads.
    const std::shared_ptr<Store> store_;
    std::shared_ptr<lx::DispatchQueue> queue_;
};
