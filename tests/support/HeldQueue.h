#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"

namespace lx::test {

// A queue whose tasks wait until the test runs them, one at a time in any order, so that work
// a class hands to a worker lands exactly where the test says. A task runs at most once, and
// its captures go once it has run. For the test's own thread.
class HeldQueue : public DispatchQueue {
public:
    void async(std::function<void()> task) override;
    // Runs the task at once: a caller of sync waits for it anyway.
    void sync(std::function<void()> task) override { task(); }
    const std::string& label() const override { return label_; }

    // Tasks given so far, run or not.
    std::size_t size() const { return tasks_.size(); }
    // Runs the task given `index`th (from 0), unless it has run.
    void run(std::size_t index);
    // Runs every task that has not run, in the order they were given.
    void run_all();

private:
    std::vector<std::function<void()>> tasks_;
    std::string label_ = "held";
};

}  // namespace lx::test
