#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lx {

// The platform's queues: the main queue (the main RunLoop), the global concurrent queue and
// serial queues on the shared ThreadPool, and the blocking lane on a pool of its own.
class DispatchQueue {
public:
    virtual ~DispatchQueue() = default;

    static std::shared_ptr<DispatchQueue> main();
    // One concurrent queue on the shared ThreadPool; tasks start in submission order.
    static std::shared_ptr<DispatchQueue> global();
    // The lane for jobs that mostly wait: downloads, waits on a reply, slow disk work. A
    // concurrent queue on ThreadPool::blocking(), so that however many of them hang, the
    // global and serial queues' tasks never queue behind them.
    static std::shared_ptr<DispatchQueue> blocking();
    // Runs one task at a time, in submission order, on the pool; it stays alive while it has
    // work.
    static std::shared_ptr<DispatchQueue> make_serial(std::string label);

    virtual void async(std::function<void()> task) = 0;
    // Runs the task and waits for it. Calling sync on the queue one is running on deadlocks,
    // as on the platform (a serial queue catches the plain case and stops the process with a
    // message rather than hang); main-queue sync from the main thread runs the task inline.
    // Global and serial sync run the task on the calling thread (a serial one once the tasks
    // before it are done), so a waiting caller never holds a pool thread idle.
    virtual void sync(std::function<void()> task) = 0;
    virtual const std::string& label() const = 0;
};

// Runs fn on the queue once `seconds` have passed on the current Clock: a run-loop timer for
// the main queue, the DelayScheduler for any other. A delay of zero or less queues fn at once.
void after(double seconds, const std::shared_ptr<DispatchQueue>& queue, std::function<void()> fn);
void main_async(std::function<void()> fn);
void main_sync(std::function<void()> fn);

}  // namespace lx
