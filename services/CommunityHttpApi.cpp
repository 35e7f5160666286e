/*
 * Routes allTopics to an installed handler. Without one, it posts an empty item list with status
 * 200 to the main queue. The handler sits in a never-destroyed struct behind a mutex.
 */
#include "services/CommunityHttpApi.h"

#include <mutex>

#include "platform/dispatch/DispatchQueue.h"

namespace {

struct Handlers {
    std::mutex mutex;
    CommunityHttpApi::AllTopicsHandler all_topics;
};

Handlers& handlers() {
    // Never destroyed: background work may still reach it while the process exits.
    static auto* installed = new Handlers();
    return *installed;
}

}  // namespace

void CommunityHttpApi::set_all_topics_handler(AllTopicsHandler handler) {
    std::lock_guard lock(handlers().mutex);
    handlers().all_topics = std::move(handler);
}

void CommunityHttpApi::allTopics(int count, Completion completion) {
    if (!completion)
        return;
    AllTopicsHandler handler;
    {
        std::lock_guard lock(handlers().mutex);
        // The handler is copied under the lock and called outside it, so a handler may install
        // another one without deadlocking.
        handler = handlers().all_topics;
    }
    if (handler) {
        handler(count, std::move(completion));
        return;
    }
    lx::DispatchQueue::main()->async([completion = std::move(completion)] {
        completion({{"items", nlohmann::json::array()}}, 200, std::nullopt);
    });
}
