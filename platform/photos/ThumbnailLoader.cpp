/*
 * Keeps thumbnail requests as weak references on a stack guarded by one mutex, along with a count
 * of running workers. load pushes a request and starts a dispatch worker only while fewer than
 * max_at_once_ are running. Each worker pops the newest live request, decodes it off the main
 * thread and posts the result to the main thread, stopping when the stack is empty.
 */
#include "platform/photos/ThumbnailLoader.h"

#include "platform/dispatch/DispatchQueue.h"

namespace lx {

ThumbnailLoader& ThumbnailLoader::shared() {
    // Never destroyed: a worker may still be decoding while the process exits.
    static auto* loader = new ThumbnailLoader(kMaxDecodesAtOnce);
    return *loader;
}

ThumbnailLoader::Decode ThumbnailLoader::default_decode() {
    return [](const Asset& asset) { return asset.decode_thumbnail(); };
}

ThumbnailLoader::ThumbnailLoader(int max_at_once, Decode decode)
    : max_at_once_(max_at_once), decode_(std::move(decode)) {}

ThumbnailLoader::Ticket ThumbnailLoader::load(AssetRef asset, Done done) {
    auto request = std::make_shared<Request>(std::move(asset), std::move(done));
    bool start_worker = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(request);
        // The count rises under the lock, so loads racing each other never start more than
        // max_at_once_ workers.
        if (running_ < max_at_once_) {
            ++running_;
            start_worker = true;
        }
    }
    if (start_worker)
        DispatchQueue::global()->async([this] { work(); });
    return request;
}

std::shared_ptr<ThumbnailLoader::Request> ThumbnailLoader::next_live_request() {
    std::lock_guard lock(mutex_);
    while (!pending_.empty()) {
        // Taking from the back serves the newest request first; an expired entry is a dropped
        // ticket and is skipped.
        auto request = pending_.back().lock();
        pending_.pop_back();
        if (request)
            return request;
    }
    // Lowered under the same lock as the empty check, so a load that pushes after this sees a free
    // slot and starts a fresh worker.
    --running_;
    return nullptr;
}

void ThumbnailLoader::work() {
    while (auto request = next_live_request()) {
        auto thumbnail = decode_(*request->asset);
        std::weak_ptr<Request> waiting = request;
        // The worker lets go before the main thread looks, so a ticket dropped meanwhile
        // means nobody is told.
        request.reset();
        main_async([waiting, thumbnail = std::move(thumbnail)] {
            if (auto alive = waiting.lock())
                alive->done(thumbnail);
        });
    }
}

}  // namespace lx
