#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lx {

// The platform's queues: the main queue (the main RunLoop), global concurrent queues backed by
// one fixed thread pool, and serial queues that run one task at a time on that pool.
class DispatchQueue {
public:
    virtual ~DispatchQueue() = default;

    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global();
    static std::shared_ptr<DispatchQueue> make_serial(std::string label);

    virtual void async(std::function<void()> task) = 0;
    // Runs the task and waits for it. Calling sync on the queue one is running on deadlocks,
    // as on the platform; main-queue sync from the main thread runs the task inline.
    virtual void sync(std::function<void()> task) = 0;
    virtual const std::string& label() const = 0;
};

// Runs fn on the queue once `seconds` have passed on the current Clock.
void after(double seconds, const std::shared_ptr<DispatchQueue>& queue, std::function<void()> fn);
void main_async(std::function<void()> fn);
void main_sync(std::function<void()> fn);

}  // namespace lx
