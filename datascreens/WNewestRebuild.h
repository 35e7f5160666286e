#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/dispatch/DispatchQueue.h"

// Rebuilds a page's data on a background queue and hands only the newest result to the main
// thread. Every start() is numbered; a result comes back to `adopt` on the main thread only if
// no later start() was made in the meantime and the rebuilder is still alive, so rebuilds that
// finish out of order (as they may on a concurrent queue) never leave older data on screen.
// start() is called on the main thread; `build` must not touch the page, only what it captured.
template <typename Result>
class WNewestRebuild {
public:
    void start(const std::shared_ptr<lx::DispatchQueue>& queue,
               std::function<Result()> build,
               std::function<void(Result)> adopt) {
        const std::uint64_t number = ++state_->last_started;
        std::weak_ptr<State> weak = state_;
        queue->async([weak, number, build = std::move(build), adopt = std::move(adopt)]() mutable {
            Result result = build();
            lx::main_async(
                [weak, number, result = std::move(result), adopt = std::move(adopt)]() mutable {
                    auto state = weak.lock();
                    if (state && number == state->last_started)
                        adopt(std::move(result));
                });
        });
    }

private:
    // Shared with the tasks in flight, which see through their weak reference whether the
    // rebuilder (and with it the page owning it) is gone.
    struct State {
        std::uint64_t last_started = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
