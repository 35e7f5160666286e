#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace lx {

class DispatchQueue;

// Delayed dispatch onto queues other than the main one: one thread sleeps until the earliest
// piece of work is due on the current Clock and hands it to its queue. A clock change (a manual
// clock moving, another clock installed) wakes it to look again. Work due at the same time is
// handed over in the order it was scheduled. It and its detached thread live as long as the
// process.
class DelayScheduler {
public:
    static DelayScheduler& shared();

    void schedule(double delay_seconds,
                  std::shared_ptr<DispatchQueue> queue,
                  std::function<void()> fn);
    // Drops every piece of work not yet handed over. A test's clock scope calls it when the
    // test's time ends, so nothing scheduled on that clock runs into the next test.
    void discard_all();

private:
    struct Work {
        std::shared_ptr<DispatchQueue> queue;
        std::function<void()> fn;
    };
    // By (due time, sequence number).
    using Schedule = std::map<std::pair<double, std::uint64_t>, Work>;

    DelayScheduler();
    void work();
    void stop();

    std::mutex mutex_;
    std::condition_variable cv_;
    Schedule pending_;
    std::uint64_t next_sequence_ = 0;
    bool woken_ = false;
    bool stopping_ = false;
};

}  // namespace lx
