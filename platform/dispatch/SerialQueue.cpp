/*
 * Keeps tasks and waiting sync callers in one first-come queue, and lets only one of them hold the
 * queue at a time, as busy_ records. async and finish_turn schedule at most one pool turn at a
 * time, and only while items remain. Each turn runs one task, or hands the queue to a waiting sync
 * caller by signalling its semaphore; that caller then runs its task on its own thread and ends
 * the turn itself. t_current records whose task a thread is running, so a sync into the same queue
 * is caught.
 */
#include "platform/dispatch/SerialQueue.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dispatch/Semaphore.h"
#include "platform/dispatch/ThreadPool.h"

namespace lx {

namespace {

// The serial queue whose task this thread is running.
thread_local const SerialQueue* t_current = nullptr;

}  // namespace

void SerialQueue::async(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    items_.push_back(Item{std::move(task), nullptr});
    if (!busy_) {
        busy_ = true;
        schedule_locked();
    }
}

void SerialQueue::sync(std::function<void()> task) {
    if (t_current == this) {
        std::fprintf(stderr, "SerialQueue '%s': sync from its own task would never return\n",
                     label_.c_str());
        std::abort();
    }
    Semaphore turn;
    bool wait = false;
    {
        std::lock_guard lock(mutex_);
        if (busy_) {
            items_.push_back(Item{nullptr, &turn});
            wait = true;
        } else {
            busy_ = true;
        }
    }
    if (wait)
        turn.wait();
    run_as_current(task);
    finish_turn();
}

void SerialQueue::run_next() {
    Item item;
    {
        std::lock_guard lock(mutex_);
        item = std::move(items_.front());
        items_.pop_front();
    }
    if (item.turn) {
        // The waiting sync caller now holds the queue and finishes the turn.
        item.turn->signal();
        return;
    }
    run_as_current(item.task);
    item.task = nullptr;  // its captures go before the next task may start
    finish_turn();
}

void SerialQueue::run_as_current(const std::function<void()>& task) {
    const SerialQueue* outer = t_current;
    t_current = this;
    task();
    t_current = outer;
}

void SerialQueue::finish_turn() {
    std::lock_guard lock(mutex_);
    if (items_.empty())
        busy_ = false;
    else
        schedule_locked();
}

void SerialQueue::schedule_locked() {
    // The pool task holds a shared_ptr to the queue, so the queue stays alive until that turn has
    // run, even if its owners drop it.
    ThreadPool::shared().submit([self = shared_from_this()] { self->run_next(); });
}

}  // namespace lx
