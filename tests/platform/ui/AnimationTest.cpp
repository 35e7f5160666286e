/*
 * Tests view animations under a manually advanced clock: inside an animation block the model
 * values change at once while the presentation values move from the old ones towards them over the
 * duration. Completion handlers are given true when an animation ends and false when a later
 * animation on the same property takes over. A block that changes nothing still completes, and
 * changes made inside perform_without_animation jump straight to their new values. The fixture's
 * advance moves the clock and then drains the main run loop, so every frame due by the new time
 * runs before the test looks.
 */
#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Ticker.h"
#include "platform/ui/View.h"
#include "tests/support/ManualClockScope.h"

namespace lx {
namespace {

struct AnimationFixture : ::testing::Test {
    // Draining after moving the clock is what lets animation frames due by then run; moving the
    // clock alone updates nothing.
    void advance(double seconds) {
        clock.advance(seconds);
        RunLoop::main().drain();
    }
    test::ManualClockScope clock;
};

TEST_F(AnimationFixture, ManualClockFinishesAnAnimation) {
    auto view = View::make(Rect(0, 0, 100, 100));
    std::optional<bool> finished;
    View::animate(
        0.3,
        [&] {
            view->set_frame(Rect(100, 0, 100, 100));
            view->set_alpha(0);
        },
        [&](bool done) { finished = done; });

    // The model holds the new values at once; drawing starts from the old ones.
    EXPECT_EQ(view->frame(), Rect(100, 0, 100, 100));
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->presentation_frame(), Rect(0, 0, 100, 100));
    EXPECT_EQ(view->presentation_alpha(), 1);

    // 0.15 seconds into 0.3, the drawn x lies strictly between 0 and 100 and the completion has
    // not run.
    advance(0.15);
    EXPECT_GT(view->presentation_frame().x(), 0);
    EXPECT_LT(view->presentation_frame().x(), 100);
    EXPECT_FALSE(finished);

    // 0.35 seconds in total passes the end, so the completion gets true and no animation is left
    // running.
    advance(0.2);
    EXPECT_EQ(finished, true);
    EXPECT_EQ(view->presentation_frame(), view->frame());
    EXPECT_EQ(view->presentation_alpha(), 0);
    EXPECT_EQ(Animation::running_count(), 0u);
}

TEST_F(AnimationFixture, AnimationsStartedEveryHalfFrameHoldNoOtherBack) {
    auto fading = View::make(Rect(0, 0, 10, 10));
    fading->set_alpha(0);
    View::animate(0.15, [&] { fading->set_alpha(1); });
    // A screen that starts an animation at every turn of the loop, more often than frames come.
    auto busy = View::make(Rect(0, 0, 10, 10));
    // Thirty animations on busy, started half a frame interval apart, each replacing the last;
    // fading must still get to its end meanwhile.
    for (int i = 1; i <= 30; ++i) {
        View::animate(0.3, [&] { busy->set_frame(Rect(i, 0, 10, 10)); });
        advance(Ticker::kInterval / 2);
    }
    EXPECT_EQ(fading->presentation_alpha(), 1);
    EXPECT_GT(busy->presentation_frame().x(), 0);
}

TEST_F(AnimationFixture, CentreAndBackgroundColourAnimate) {
    auto view = View::make(Rect(0, 0, 10, 10));
    View::animate(1, [&] {
        // Moving the centre from (5, 5) to (105, 5) moves the origin x from 0 to 100, so halfway
        // through one second it should be near 50.
        view->set_center({105, 5});
        view->set_background_color(Color::white());
    });
    advance(0.5);
    EXPECT_NEAR(view->presentation_frame().x(), 50, 1);
    EXPECT_NEAR(view->presentation_background_color().a, 0.5, 0.01);
    // 1.1 seconds in total passes the one-second end, leaving frame and colour exactly at their
    // targets.
    advance(0.6);
    EXPECT_EQ(view->presentation_frame(), Rect(100, 0, 10, 10));
    EXPECT_EQ(view->presentation_background_color(), Color::white());
}

TEST_F(AnimationFixture, NothingToAnimateStillCompletes) {
    auto view = View::make(Rect(0, 0, 10, 10));
    std::optional<bool> finished;
    // The alpha is already 1, so the block changes nothing; a drain with no clock movement is
    // enough for the completion to get true.
    View::animate(
        0.3, [&] { view->set_alpha(1); }, [&](bool done) { finished = done; });
    RunLoop::main().drain();
    EXPECT_EQ(finished, true);
}

TEST_F(AnimationFixture, ALaterAnimationTakesOverFromWhereTheFirstGot) {
    auto view = View::make(Rect(0, 0, 10, 10));
    std::vector<bool> results;
    View::animate(
        1, [&] { view->set_alpha(0); }, [&](bool done) { results.push_back(done); });
    advance(0.5);
    // The drawn alpha halfway through the first fade, recorded to compare with where the second
    // animation starts.
    const double midway = view->presentation_alpha();
    View::animate(
        1, [&] { view->set_alpha(1); }, [&](bool done) { results.push_back(done); });
    // The second animation starts from where the first had drawn, with no jump back.
    EXPECT_DOUBLE_EQ(view->presentation_alpha(), midway);
    advance(1.1);
    // The first completion gets false because it was taken over, the second gets true when it
    // ends.
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(view->presentation_alpha(), 1);
}

TEST_F(AnimationFixture, ChangesWithoutAnimationInsideABlockJump) {
    auto view = View::make(Rect(0, 0, 10, 10));
    // Counted against what runs already: an earlier test in the process may have left an
    // animation to end at the next frame.
    const std::size_t running = Animation::running_count();
    // The change applies to the presentation at once and adds no running animation, despite being
    // inside a one-second block.
    View::animate(1, [&] { Animation::perform_without_animation([&] { view->set_alpha(0.5); }); });
    EXPECT_EQ(view->presentation_alpha(), 0.5);
    EXPECT_EQ(Animation::running_count(), running);
}

}  // namespace
}  // namespace lx
