/*
 * Builds the process-wide queues lazily and never frees them. It also routes delayed work:
 * main-queue delays become run-loop timers, and other delays go to the DelayScheduler.
 */
#include "platform/dispatch/DispatchQueue.h"

#include "platform/dispatch/DelayScheduler.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/ThreadPool.h"

namespace lx {

// The shared queues are never destroyed: any thread may reach them while the process exits.
std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<MainQueue>());
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global() {
    // Global and blocking use separate pools, so hanging waits never occupy the shared pool's
    // threads.
    static auto* queue = new std::shared_ptr<DispatchQueue>(
        std::make_shared<GlobalQueue>("global", ThreadPool::shared()));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::blocking() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(
        std::make_shared<GlobalQueue>("blocking", ThreadPool::blocking()));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::make_serial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

void after(double seconds, const std::shared_ptr<DispatchQueue>& queue, std::function<void()> fn) {
    // Compares pointers, so only the shared main queue object takes the timer path; a non-positive
    // delay there becomes a timer due at once.
    if (queue == DispatchQueue::main())
        RunLoop::main().add_timer(seconds, std::move(fn));
    else if (seconds <= 0)
        queue->async(std::move(fn));
    else
        DelayScheduler::shared().schedule(seconds, queue, std::move(fn));
}

void main_async(std::function<void()> fn) {
    DispatchQueue::main()->async(std::move(fn));
}

void main_sync(std::function<void()> fn) {
    DispatchQueue::main()->sync(std::move(fn));
}

}  // namespace lx
