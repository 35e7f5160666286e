#pragma once

#include <deque>
#include <mutex>

#include "platform/dispatch/DispatchQueue.h"

namespace lx {

class Semaphore;

// Runs one task at a time, in submission order. While it has work it holds one turn on the
// ThreadPool at a time (one task per turn, so busy serial queues share the pool); a sync caller
// waits for its place in line and then runs its task on its own thread, holding the queue.
class SerialQueue final : public DispatchQueue, public std::enable_shared_from_this<SerialQueue> {
public:
    explicit SerialQueue(std::string label) : label_(std::move(label)) {}

    void async(std::function<void()> task) override;
    void sync(std::function<void()> task) override;
    const std::string& label() const override { return label_; }

private:
    // A task, or a sync caller waiting for its turn (`turn` is signalled when it comes).
    struct Item {
        std::function<void()> task;
        Semaphore* turn = nullptr;
    };

    void run_next();
    void run_as_current(const std::function<void()>& task);
    void finish_turn();
    void schedule_locked();

    const std::string label_;
    std::mutex mutex_;
    std::deque<Item> items_;
    bool busy_ = false;  // a task runs or a pool turn is scheduled
};

}  // namespace lx
