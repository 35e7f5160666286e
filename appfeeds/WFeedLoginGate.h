#pragma once

#include <functional>
#include <memory>

namespace lx {
class ViewController;
}

// The one place where the feeds' screens ask the community's login gate before an action that
// writes to the community. A logged-in user's action runs at once; a visitor is shown the login
// screen over `asking`, and the action runs once the login succeeds, never when it is abandoned.
class WFeedLoginGate {
public:
    WFeedLoginGate() = delete;

    static void pass(const std::shared_ptr<lx::ViewController>& asking,
                     const std::function<void()>& action);
};
