#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/dispatch/DispatchQueue.h"

namespace lx {

// The one road for work that blocks on the network (page fetches, API calls): `work` runs on
// the blocking lane, so no pool worker that list builds need waits behind it, and `done` gets
// its result on the main queue.
template <class Result>
void run_blocking_fetch(std::function<Result()> work, std::function<void(Result)> done) {
    DispatchQueue::blocking()->async([work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        main_async([done = std::move(done), result] { done(std::move(*result)); });
    });
}

}  // namespace lx
