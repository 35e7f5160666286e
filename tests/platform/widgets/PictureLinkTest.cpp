#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/widgets/PictureDemand.h"
#include "platform/widgets/PictureLink.h"
#include "tests/support/ManualClockScope.h"

namespace lx {
namespace {

using Level = PictureDemand::Level;

bool eventually(const std::function<bool()>& condition) {
    return RunLoop::main().run_until(condition, 30);
}

PictureLink::Demand demand_of(const std::shared_ptr<PictureDemand>& demand) {
    return [demand] { return demand->level(); };
}

// The turns granted so far, kept until the test lets them go.
class Granted {
public:
    PictureLink::Start start(int name) {
        return [this, name](std::optional<PictureLink::Turn> turn) {
            std::lock_guard lock(mutex_);
            if (turn)
                turns_.emplace_back(name, std::make_shared<PictureLink::Turn>(std::move(*turn)));
            else
                dropped_.push_back(name);
        };
    }
    std::vector<int> names() {
        std::lock_guard lock(mutex_);
        std::vector<int> names;
        for (const auto& [name, turn] : turns_)
            names.push_back(name);
        return names;
    }
    std::vector<int> dropped() {
        std::lock_guard lock(mutex_);
        return dropped_;
    }
    std::shared_ptr<PictureLink::Turn> turn(int name) {
        std::lock_guard lock(mutex_);
        for (const auto& [given, turn] : turns_) {
            if (given == name)
                return turn;
        }
        return nullptr;
    }
    void end(int name) {
        std::shared_ptr<PictureLink::Turn> ended;
        {
            std::lock_guard lock(mutex_);
            std::erase_if(turns_, [&](auto& entry) {
                if (entry.first != name)
                    return false;
                ended = std::move(entry.second);
                return true;
            });
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<int, std::shared_ptr<PictureLink::Turn>>> turns_;
    std::vector<int> dropped_;
};

// However many pictures ask at once, kTurns go at a time, on screen first, then in their
// order, then first come; a turn let go passes to the next; a request whose views went before
// its turn is dropped, never started.
TEST(PictureLinkTest, TurnsAreBoundedAndGoOnScreenFirstInOrder) {
    PictureLink link;
    Granted granted;
    auto hidden = std::make_shared<PictureDemand>(Level::Hidden);
    auto going = std::make_shared<PictureDemand>(Level::OnScreen);
    for (int i = 0; i < 10; ++i)
        link.request({}, 100 - i, granted.start(i));
    ASSERT_TRUE(eventually([&] { return granted.names().size() == 6; }));
    EXPECT_EQ(link.turns_taken(), 6);
    EXPECT_EQ(link.waiting(), 4u);
    link.request(demand_of(hidden), 0, granted.start(100));
    link.request(demand_of(going), 50, granted.start(200));
    link.request({}, 0, granted.start(300));
    going->set_level(Level::Gone);
    link.demand_changed();
    ASSERT_TRUE(eventually([&] { return granted.dropped() == std::vector<int>{200}; }));

    std::vector<int> next;
    for (int turn = 0; turn < 5; ++turn) {
        const int ended = granted.names().front();
        granted.end(ended);
        ASSERT_TRUE(eventually([&] { return granted.names().size() == 6; }));
        next.push_back(granted.names().back());
    }
    // 300 (order 0) before the first ten's last four (orders 91 to 94, lowest first); the
    // hidden one only once nothing on screen waits.
    EXPECT_EQ(next, (std::vector<int>{300, 9, 8, 7, 6}));
    EXPECT_EQ(link.waiting(), 1u);
    for (int name : granted.names())
        granted.end(name);
    ASSERT_TRUE(eventually([&] { return granted.names() == std::vector<int>{100}; }));
    EXPECT_LE(link.most_in_flight(), 6);
}

// A hidden transfer under way is held where it is, its turn given back, while something on
// screen wants the link; it goes on once nothing does, and ends when its views go.
TEST(PictureLinkTest, AHiddenTransferIsHeldWhileSomethingOnScreenWantsTheLink) {
    PictureLink link(1);
    Granted granted;
    auto page = std::make_shared<PictureDemand>(Level::OnScreen);
    link.request(demand_of(page), 0, granted.start(1));
    ASSERT_TRUE(eventually([&] { return granted.names().size() == 1; }));
    page->set_level(Level::Hidden);
    auto hidden_turn = granted.turn(1);
    EXPECT_TRUE(hidden_turn->pass(10));  // nothing on screen wants the link: it goes on

    link.request({}, 0, granted.start(2));
    std::atomic<bool> passed{false};
    std::atomic<bool> went_on{false};
    std::thread transfer([&] {
        went_on = hidden_turn->pass(20);
        passed = true;
    });
    // The hidden transfer gives its turn to the picture on screen and waits.
    ASSERT_TRUE(eventually([&] { return granted.names().size() == 2; }));
    EXPECT_FALSE(passed);
    EXPECT_EQ(link.in_flight(), 2);
    EXPECT_EQ(link.turns_taken(), 1);
    granted.end(2);
    ASSERT_TRUE(eventually([&] { return passed.load(); }));
    EXPECT_TRUE(went_on);
    EXPECT_EQ(link.turns_taken(), 1);

    // Held again, then its views go: it ends.
    link.request({}, 0, granted.start(3));
    passed = false;
    transfer.join();
    transfer = std::thread([&] {
        went_on = hidden_turn->pass(30);
        passed = true;
    });
    ASSERT_TRUE(eventually([&] { return granted.names().size() == 2; }));
    page->set_level(Level::Gone);
    ASSERT_TRUE(eventually([&] { return passed.load(); }));
    EXPECT_FALSE(went_on);
    transfer.join();
}

// Slowness is judged against the link: transfers that share it evenly keep their turns
// however slow the link is; one that only drips while the others move gives its turn to the
// next and goes on.
TEST(PictureLinkTest, OnlyATransferThatDripsWhileOthersMoveGivesItsTurn) {
    test::ManualClockScope clock;
    PictureLink link(2);
    Granted granted;
    for (int i = 0; i < 3; ++i)
        link.request({}, i, granted.start(i));
    ASSERT_TRUE(eventually([&] { return granted.names().size() == 2; }));
    auto a = granted.turn(0);
    auto b = granted.turn(1);
    // An even share of a slow link: 2 KB a second each, below any fixed figure a turn might
    // once have asked for.
    for (int second = 0; second <= 30; ++second) {
        ASSERT_TRUE(a->pass(second * 2000u));
        ASSERT_TRUE(b->pass(second * 2000u));
        clock.advance(1);
    }
    EXPECT_EQ(granted.names().size(), 2u);
    // Now the first drips while the second moves.
    for (int second = 31; second <= 42; ++second) {
        ASSERT_TRUE(a->pass(60000 + (second - 30) * 10u));
        ASSERT_TRUE(b->pass(second * 20000u));
        clock.advance(1);
    }
    ASSERT_TRUE(eventually([&] { return granted.names().size() == 3; }));
    EXPECT_EQ(link.in_flight(), 3);
    EXPECT_EQ(link.turns_taken(), 2);
    for (int name : {0, 1, 2})
        granted.end(name);
}

}  // namespace
}  // namespace lx
