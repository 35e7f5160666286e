#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/photos/Asset.h"

namespace lx {

// Decodes the thumbnails that screens ask for, a few at a time and the newest request first.
// A request lives as long as its ticket: a grid tile holds the ticket of the photo it shows and
// drops it when it is reused, so a grid scrolled past a thousand photos decodes the ones still
// on screen, not the thousand. At most `max_at_once` decodes run together, which bounds the
// memory decoding takes however fast a grid scrolls.
class ThumbnailLoader {
public:
    class Request;
    // Holds a request; dropping it withdraws the request unless its decode has started, and
    // its answer is then never handed over.
    using Ticket = std::shared_ptr<Request>;
    using Done = std::function<void(const Asset::Thumbnail& thumbnail)>;
    // How a thumbnail is made; tests stand in their own.
    using Decode = std::function<Asset::Thumbnail(const Asset& asset)>;

    static constexpr int kMaxDecodesAtOnce = 2;

    // The loader every screen shares.
    static ThumbnailLoader& shared();

    explicit ThumbnailLoader(int max_at_once, Decode decode = default_decode());

    // Queues a decode of the asset's thumbnail and hands it to `done` on the main thread while
    // the ticket is held. A cached thumbnail still takes the queue's way, so `done` never runs
    // inside this call.
    [[nodiscard]] Ticket load(AssetRef asset, Done done);

private:
    static Decode default_decode();
    // Runs on a worker: decodes the newest live request until none is left.
    void work();
    std::shared_ptr<Request> next_live_request();

    const int max_at_once_;
    const Decode decode_;
    std::mutex mutex_;
    std::vector<std::weak_ptr<Request>> pending_;
    int running_ = 0;
};

class ThumbnailLoader::Request {
public:
    Request(AssetRef asset, Done done) : asset(std::move(asset)), done(std::move(done)) {}
    const AssetRef asset;
    const Done done;
};

}  // namespace lx
