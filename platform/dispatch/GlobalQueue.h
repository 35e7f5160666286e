#pragma once

#include "platform/dispatch/DispatchQueue.h"

namespace lx {

class ThreadPool;

// A global concurrent queue: every task goes to its ThreadPool.
class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue(std::string label, ThreadPool& pool) : label_(std::move(label)), pool_(pool) {}

    void async(std::function<void()> task) override;
    // Runs the task on the calling thread; a concurrent queue owes it no other order.
    void sync(std::function<void()> task) override;
    const std::string& label() const override { return label_; }

private:
    const std::string label_;
    ThreadPool& pool_;
};

}  // namespace lx
