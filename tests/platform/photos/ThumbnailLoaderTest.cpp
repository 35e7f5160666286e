/*
 * Tests a thumbnail loader that hands each requested asset to a given decode function on the
 * shared thread pool and answers through callbacks that run on the main run loop. HeldDecodes
 * blocks every decode until the test releases it, recording the order decodes start and the most
 * running at once. The test can therefore fill the loader's slots, queue further requests behind
 * them, withdraw some, and then check which requests ran and were answered. TearDown releases any
 * decode still held and waits for the pool and the main loop, so no worker or answer outlives the
 * fixture it points into.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/photos/ThumbnailLoader.h"

namespace lx::test {
namespace {

// The name becomes the asset's path, which is what HeldDecodes records, so each decode is known by
// its name.
AssetRef asset_named(const std::string& name) {
    return std::make_shared<const Asset>(name, Asset::Type::Photo, 0);
}

// Decodes that wait for the test to let them go, and remember their order.
class HeldDecodes {
public:
    // Notifying before waiting lets wait_for_running see the new count while this decode stays
    // blocked; once released, it returns an empty thumbnail.
    Asset::Thumbnail decode(const Asset& asset) {
        std::unique_lock lock(mutex_);
        order_.push_back(asset.path().string());
        ++running_;
        most_at_once_ = std::max(most_at_once_, running_);
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
        --running_;
        return {};
    }
    // Gives up after ten seconds without failing, so a stuck loader shows up in the later
    // expectations instead of hanging the run.
    void wait_for_running(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return running_ == count; });
    }
    // Release is one-way: from then on, every decode already waiting returns and every later
    // decode returns at once.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> order() {
        std::lock_guard lock(mutex_);
        return order_;
    }
    int most_at_once() {
        std::lock_guard lock(mutex_);
        return most_at_once_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> order_;
    int running_ = 0;
    int most_at_once_ = 0;
    bool released_ = false;
};

class ThumbnailLoaderTest : public ::testing::Test {
protected:
    // Releasing must come before waiting for the pool, or the wait would run into decodes that are
    // still blocked.
    void TearDown() override {
        // A failed test may leave decodes waiting.
        held.release();
        ThreadPool::shared().wait_until_idle(10);
        RunLoop::main().drain();
    }

    HeldDecodes held;
};

TEST_F(ThumbnailLoaderTest, ServesTheNewestFirstAndSkipsWithdrawnRequests) {
    // A limit of one means that while "first" is held, every later request waits in the queue.
    ThumbnailLoader loader(1, [this](const Asset& asset) { return held.decode(asset); });
    std::vector<std::string> answered;
    auto ask = [&](const std::string& name) {
        return loader.load(asset_named(name), [&answered, name](const Asset::Thumbnail&) {
            answered.push_back(name);
        });
    };
    auto first = ask("first");
    held.wait_for_running(1);
    auto older = ask("older");
    auto withdrawn = ask("withdrawn");
    auto newest = ask("newest");
    // Resetting a ticket withdraws its request, so "withdrawn" is neither decoded nor answered and
    // only three answers ever come.
    withdrawn.reset();
    held.release();
    ASSERT_TRUE(RunLoop::main().run_until([&] { return answered.size() == 3; }, 10));
    // With "first" done, the queue is served newest first: "newest" ahead of "older", the order
    // they were asked being older, withdrawn, newest.
    EXPECT_EQ(held.order(), (std::vector<std::string>{"first", "newest", "older"}));
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "newest", "older"}));
    // The loader must outlive its workers.
    ASSERT_TRUE(ThreadPool::shared().wait_until_idle(10));

    // A ticket dropped while its decode runs: the decode ends, nobody is told.
    HeldDecodes again;
    // A second loader with its own held decodes, so the first loader's released state doesn't let
    // this decode through.
    ThumbnailLoader second(1, [&](const Asset& asset) { return again.decode(asset); });
    bool told = false;
    auto dropped =
        second.load(asset_named("dropped"), [&](const Asset::Thumbnail&) { told = true; });
    again.wait_for_running(1);
    dropped.reset();
    again.release();
    ASSERT_TRUE(ThreadPool::shared().wait_until_idle(10));
    // Draining makes sure any answer posted by the finished decode would already have run before
    // told is checked.
    RunLoop::main().drain();
    EXPECT_FALSE(told);
}

TEST_F(ThumbnailLoaderTest, RunsNoMoreDecodesAtOnceThanItsLimit) {
    ThumbnailLoader loader(2, [this](const Asset& asset) { return held.decode(asset); });
    int answered = 0;
    // Tickets are kept alive in the vector because dropping one withdraws its request.
    std::vector<ThumbnailLoader::Ticket> tickets;
    for (int i = 0; i < 12; ++i)
        tickets.push_back(loader.load(asset_named("p" + std::to_string(i)),
                                      [&](const Asset::Thumbnail&) { ++answered; }));
    held.wait_for_running(2);
    // Time for a third to start, were it allowed to.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(held.most_at_once(), 2);
    held.release();
    ASSERT_TRUE(RunLoop::main().run_until([&] { return answered == 12; }, 10));
    // Checked again after all twelve finish, so the limit holds as the queue drains as well as at
    // the start.
    EXPECT_EQ(held.most_at_once(), 2);
    ASSERT_TRUE(ThreadPool::shared().wait_until_idle(10));
}

}  // namespace
}  // namespace lx::test
