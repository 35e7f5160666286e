#pragma once

#include "platform/dispatch/DispatchQueue.h"

namespace lx {

// The main queue: tasks run on the main RunLoop's thread.
class MainQueue final : public DispatchQueue {
public:
    void async(std::function<void()> task) override;
    // From the loop's thread the task runs inline; from any other the caller waits until the
    // loop has run it.
    void sync(std::function<void()> task) override;
    const std::string& label() const override { return label_; }

private:
    const std::string label_ = "main";
};

}  // namespace lx
