#include "platform/graphics/DecodeBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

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

}  // namespace
}  // namespace lx
