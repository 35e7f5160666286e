#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/widgets/PictureBodies.h"
#include "platform/widgets/PictureDemand.h"

namespace lx {
namespace {

using Level = PictureDemand::Level;

PictureBodies::Demand demand_of(const PictureDemand& demand) {
    return [&demand] { return demand.level(); };
}

// A take on a thread of its own, waiting for its room.
class Taker {
public:
    Taker(PictureBodies& bodies, std::int64_t bytes, PictureBodies::Demand demand) {
        thread_ = std::thread([this, &bodies, bytes, demand = std::move(demand)] {
            if (auto grant = bodies.take(bytes, demand))
                grant_.emplace(std::move(*grant));
            ended_ = true;
        });
    }
    ~Taker() { thread_.join(); }
    bool ended() const { return ended_; }
    bool granted() const { return ended_ && grant_.has_value(); }
    void let_go() { grant_.reset(); }

private:
    std::optional<PictureBodies::Grant> grant_;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

bool eventually(const std::function<bool()>& condition) {
    return RunLoop::main().run_until(condition, 30);
}

// Room goes to the bodies on screen before those whose views are hidden, whichever came first;
// a hidden body under way grows only while no body on screen waits, one on screen grows past
// the hidden ones waiting; a body whose views went stops waiting.
TEST(PictureBodiesTest, WhatIsOnScreenGoesFirst) {
    PictureBodies bodies(100);
    PictureDemand hidden(Level::Hidden), on_screen(Level::OnScreen), going(Level::OnScreen);
    // Ended after the grants below are let go, however the test ends: each then has its room.
    std::optional<Taker> first, second, third;
    auto held = bodies.take(60);
    auto hidden_grant = bodies.try_take(10, demand_of(hidden));
    ASSERT_TRUE(hidden_grant);

    first.emplace(bodies, 50, demand_of(hidden));
    ASSERT_TRUE(eventually([&] { return bodies.waiting() == 1; }));
    // Past a hidden waiter, within the room.
    EXPECT_TRUE(hidden_grant->grow_to(20));
    second.emplace(bodies, 40, demand_of(on_screen));
    ASSERT_TRUE(eventually([&] { return bodies.waiting() == 2; }));
    third.emplace(bodies, 10, demand_of(going));
    ASSERT_TRUE(eventually([&] { return bodies.waiting() == 3; }));
    EXPECT_FALSE(hidden_grant->grow_to(25));
    EXPECT_EQ(hidden_grant->bytes(), 20);
    EXPECT_FALSE(bodies.try_take(1, demand_of(hidden)));

    going.set_level(Level::Gone);
    // A demand tells the app's budget; this one is the test's own.
    bodies.demand_changed();
    ASSERT_TRUE(eventually([&] { return third->ended(); }));
    EXPECT_FALSE(third->granted());

    held.reset();
    ASSERT_TRUE(eventually([&] { return second->granted(); }));
    EXPECT_FALSE(first->ended());
    // Room let go goes to the waiters at once.
    hidden_grant->shrink_to(0);
    EXPECT_EQ(bodies.in_use(), 90);
    ASSERT_TRUE(eventually([&] { return first->granted(); }));
    second->let_go();
    first->let_go();
    hidden_grant.reset();
    EXPECT_EQ(bodies.in_use(), 0);
}

}  // namespace
}  // namespace lx
