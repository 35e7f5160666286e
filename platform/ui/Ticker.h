#pragma once

#include <functional>
#include <memory>

namespace lx {

// Calls a step function about sixty times a second from a main run loop timer until the step
// answers false or the ticker stops. Steps get the current Clock time, so a manual clock that
// jumps ahead finishes the work in one step. Destroying the ticker (even from inside its own
// step) stops it.
class Ticker {
public:
    using Step = std::function<bool(double now)>;

    explicit Ticker(Step step);
    ~Ticker();

    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // Starting a running ticker leaves its beat as it is (its timer is scheduled again only
    // when it was cancelled from outside).
    void start();
    void stop();
    bool is_running() const;

    static constexpr double kInterval = 1.0 / 60;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace lx
