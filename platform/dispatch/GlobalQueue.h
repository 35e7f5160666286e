#pragma once

#include "platform/dispatch/DispatchQueue.h"

namespace lx {

// The global concurrent queue: every task goes to the shared ThreadPool.
class GlobalQueue final : public DispatchQueue {
public:
    void async(std::function<void()> task) override;
    // Runs the task on the calling thread; a concurrent queue owes it no other order.
    void sync(std::function<void()> task) override;
    const std::string& label() const override { return label_; }

private:
    const std::string label_ = "global";
};

}  // namespace lx
