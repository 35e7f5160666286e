#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Error.h"

// The seam between the community client and a server: signed JSON requests in, JSON replies
// out (CommunityEnvelope), plus the bytes behind an image address. The embedded backend and a
// remote one answer the same envelopes. Handlers may be called on any thread, exactly once.
class CommunityBackend {
public:
    using ReplyHandler = std::function<void(nlohmann::json reply)>;
    using BlobHandler =
        std::function<void(std::optional<std::string> bytes, std::optional<lx::Error> error)>;

    virtual ~CommunityBackend() = default;

    virtual void send(nlohmann::json request, ReplyHandler done) = 0;
    virtual void fetch_blob(std::string url, BlobHandler done) = 0;
    // Makes every write answered so far durable now, for a process about to end. Any thread;
    // it waits for no request under way. A server elsewhere keeps its own writes: nothing to do.
    virtual void sync_before_exit() {}
};
