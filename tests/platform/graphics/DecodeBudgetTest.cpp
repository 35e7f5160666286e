#include "platform/graphics/DecodeBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/ThreadPool.h"

namespace lx {
namespace {

constexpr double kGenerousSeconds = 30;

// Runs the main loop, which looks at the predicate every few milliseconds, until it holds.
template <typename Predicate>
bool eventually(Predicate predicate) {
    return RunLoop::main().run_until(predicate, kGenerousSeconds);
}

TEST(DecodeBudgetTest, GrantsWhatFitsAndRefusesWhatNeverCan) {
    DecodeBudget budget(100);
    {
        auto first = budget.take(60);
        ASSERT_TRUE(first);
        auto second = budget.take(40);
        ASSERT_TRUE(second);
        EXPECT_EQ(budget.in_use(), 100);
        // More than the whole budget, or less than nothing, is refused at once.
        EXPECT_FALSE(budget.take(101));
        EXPECT_FALSE(budget.take(-1));
        EXPECT_EQ(budget.waiting(), 0u);
        // A grant moved on is given back once.
        std::optional<DecodeBudget::Grant> moved(std::move(*first));
        first.reset();
        EXPECT_EQ(budget.in_use(), 100);
    }
    EXPECT_EQ(budget.in_use(), 0);
    EXPECT_TRUE(budget.take(100));
}

// A take that does not fit waits for bytes to come back, and nobody passes those waiting: a
// small decode that would fit waits behind a large one rather than starve it.
TEST(DecodeBudgetTest, TakesWaitFirstComeFirst) {
    DecodeBudget budget(100);
    auto held = std::make_optional(*budget.take(60));
    std::thread large([&] { EXPECT_EQ(budget.take(50)->bytes(), 50); });
    ASSERT_TRUE(eventually([&] { return budget.waiting() == 1; }));
    // 10 bytes would fit beside the 60, but the 50 came first.
    std::thread small([&] { EXPECT_EQ(budget.take(10)->bytes(), 10); });
    ASSERT_TRUE(eventually([&] { return budget.waiting() == 2; }));
    EXPECT_EQ(budget.in_use(), 60);
    held.reset();
    large.join();
    small.join();
    EXPECT_EQ(budget.waiting(), 0u);
    EXPECT_EQ(budget.in_use(), 0);
}

// A pool worker waiting for bytes waits as a download does, so a headless frame does not wait
// for it; handed its bytes, it computes again from that moment, before its thread has woken.
TEST(DecodeBudgetTest, AWorkerWaitingForBytesIsNotComputing) {
    auto& pool = ThreadPool::shared();
    ASSERT_TRUE(pool.wait_until_idle(kGenerousSeconds));
    auto budget = std::make_shared<DecodeBudget>(100);
    auto held = std::make_optional(*budget->take(100));
    auto decoding = std::make_shared<std::atomic<bool>>(true);
    DispatchQueue::global()->async([budget, decoding] {
        auto grant = budget->take(80);
        while (*decoding)
            std::this_thread::yield();
    });
    ASSERT_TRUE(eventually([&] { return budget->waiting() == 1; }));
    EXPECT_TRUE(pool.wait_until_settled(kGenerousSeconds));
    held.reset();
    EXPECT_FALSE(pool.wait_until_settled(0));
    *decoding = false;
    EXPECT_TRUE(pool.wait_until_idle(kGenerousSeconds));
}

using Level = DecodeBudget::Level;

// A view's level, as its owner changes it.
struct Demanded {
    explicit Demanded(Level level) : level(level) {}
    void set_level(Level to) { level = to; }
    std::atomic<Level> level;
};

DecodeBudget::Demand demand_of(const Demanded& demand) {
    return [&demand] { return demand.level.load(); };
}

// A take on a thread of its own, waiting for its room.
class Taker {
public:
    Taker(DecodeBudget& bodies, std::int64_t bytes, DecodeBudget::Demand demand) {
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
    std::optional<DecodeBudget::Grant> grant_;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

// Room goes to the bodies on screen before those whose views are hidden, whichever came first;
// a hidden body under way grows only while no body on screen waits, one on screen grows past
// the hidden ones waiting; a body whose views went stops waiting.
TEST(DecodeBudgetTest, WhatIsOnScreenGoesFirst) {
    DecodeBudget bodies(100);
    Demanded hidden(Level::Hidden), on_screen(Level::OnScreen), going(Level::OnScreen);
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
