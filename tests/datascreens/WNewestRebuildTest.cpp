/*
 * Tests WNewestRebuild<int>. start builds a value on the given queue and hands it to the adopt
 * callback on the main run loop, but only for the most recently started rebuild. A rebuilder
 * destroyed before adoption adopts nothing. HeldQueue keeps tasks until run(index), which lets a
 * test choose the order builds finish in.
 */
#include "datascreens/WNewestRebuild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "tests/support/HeldQueue.h"

namespace {

using lx::test::HeldQueue;

class WNewestRebuildTest : public ::testing::Test {
protected:
    // Draining first keeps adoptions left over from other tests out of this one.
    void SetUp() override { lx::RunLoop::main().drain(); }

    // Starts a rebuild whose result is `value`, recording what is adopted.
    void start(int value) {
        rebuild_->start(
            queue_, [value] { return value; }, [this](int v) { adopted_.push_back(v); });
    }

    std::shared_ptr<HeldQueue> queue_ = std::make_shared<HeldQueue>();
    // Kept in an optional so tests can destroy the rebuilder with reset or make a fresh one with
    // emplace.
    std::optional<WNewestRebuild<int>> rebuild_{std::in_place};
    std::vector<int> adopted_;
};

TEST_F(WNewestRebuildTest, OnlyTheLastStartedRebuildIsAdoptedWhateverOrderTheyFinish) {
    const std::vector<std::vector<std::size_t>> finish_orders = {{0, 1}, {1, 0}};
    for (const auto& order : finish_orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        // Each finish order starts with a fresh queue, rebuilder and record.
        queue_ = std::make_shared<HeldQueue>();
        rebuild_.emplace();
        adopted_.clear();
        start(1);
        start(2);
        // Task 0 builds 1 and task 1 builds 2. Draining after each one lets that build's adoption
        // run before the next finishes.
        for (std::size_t task : order) {
            queue_->run(task);
            lx::RunLoop::main().drain();
        }
        EXPECT_EQ(adopted_, std::vector<int>{2});
    }
}

TEST_F(WNewestRebuildTest, EachRebuildThatLandsBeforeTheNextStartIsAdopted) {
    start(1);
    queue_->run(0);
    lx::RunLoop::main().drain();
    // Rebuild 1 was already adopted before this start, so both values are kept.
    start(2);
    queue_->run(1);
    lx::RunLoop::main().drain();
    EXPECT_EQ(adopted_, (std::vector<int>{1, 2}));
}

TEST_F(WNewestRebuildTest, NothingIsAdoptedOnceTheRebuilderIsGone) {
    start(1);
    queue_->run(0);
    // The build has finished but its adoption is still waiting on the main loop when the rebuilder
    // is destroyed.
    rebuild_.reset();
    lx::RunLoop::main().drain();
    EXPECT_TRUE(adopted_.empty());
}

TEST_F(WNewestRebuildTest, BuildsOnTheQueueAndAdoptsOnTheMainThread) {
    const auto main_thread = std::this_thread::get_id();
    std::atomic<bool> built_off_main{false};
    std::optional<std::thread::id> adopted_on;
    rebuild_->start(
        lx::DispatchQueue::global(),
        [&] {
            built_off_main = std::this_thread::get_id() != main_thread;
            return 7;
        },
        [&](int) { adopted_on = std::this_thread::get_id(); });
    // Fails if nothing is adopted within the limit given to run_until.
    ASSERT_TRUE(lx::RunLoop::main().run_until([&] { return adopted_on.has_value(); }, 30));
    EXPECT_TRUE(built_off_main);
    EXPECT_EQ(*adopted_on, main_thread);
}

}  // namespace
