#pragma once

#include <functional>
#include <memory>

namespace lx {
class ViewController;
}

// The one place where the feeds' screens ask the community's login gate before an action that
// writes to the community: the action runs only for a logged-in user. Until the gate can show
// its login screen, a visitor is told to log in first and nothing happens.
class WFeedLoginGate {
public:
    WFeedLoginGate() = delete;

    static void pass(const std::shared_ptr<lx::ViewController>& asking,
                     const std::function<void()>& action);

    static constexpr const char* kLoginFirst = "请先登录";
};
