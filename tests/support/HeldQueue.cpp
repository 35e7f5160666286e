/*
 * Async only appends, and run leaves null in the slot it took, so indices stay fixed and a second
 * run of the same index does nothing.
 */
#include "tests/support/HeldQueue.h"

#include <utility>

namespace lx::test {

void HeldQueue::async(std::function<void()> task) {
    tasks_.push_back(std::move(task));
}

void HeldQueue::run(std::size_t index) {
    // at() throws for an index past the tasks given; the task is moved out first, so one that
    // pushes more onto the vector does not run from a moved slot.
    std::function<void()> task = std::move(tasks_.at(index));
    tasks_[index] = nullptr;
    if (task)
        task();
}

void HeldQueue::run_all() {
    // A task may give the queue more.
    for (std::size_t index = 0; index < tasks_.size(); ++index)
        run(index);
}

}  // namespace lx::test
