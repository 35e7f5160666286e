/*
 * Tests the tap, long-press, swipe, pan and pinch recognisers on a Recorder view at the top left
 * of a 320 by 480 root, feeding touches through TouchSequence. Time comes from a manual clock:
 * advance moves the clock and the touch timestamps together, then drains the main run loop so
 * timed recognisers can fire. Several tests check what the view itself receives: a recognised
 * gesture cancels the view's touch, while a failed one lets it end normally.
 */
#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "tests/platform/ui/TouchSequence.h"
#include "tests/support/ManualClockScope.h"

namespace lx {
namespace {

// A view that records the touches it gets.
class Recorder : public View {
public:
    using View::View;
    void touches_began(const Touch&) override { log.push_back("began"); }
    void touches_ended(const Touch&) override { log.push_back("ended"); }
    void touches_cancelled(const Touch&) override { log.push_back("cancelled"); }
    std::vector<std::string> log;
};

struct GestureFixture : ::testing::Test {
    // root is declared before touches, which is built from it; target is added once both exist.
    GestureFixture() : root(View::make(Rect(0, 0, 320, 480))), touches(*root) {
        target = View::make<Recorder>(Rect(0, 0, 200, 200));
        root->add_subview(target);
    }
    // The clock moves first so anything due by the new time runs when the loop drains; the touch
    // time moves with it so later touches carry matching timestamps.
    void advance(double seconds) {
        clock.advance(seconds);
        touches.time += seconds;
        RunLoop::main().drain();
    }

    // Declared first, so it is constructed before and destroyed after every other member.
    test::ManualClockScope clock;
    std::shared_ptr<View> root;
    std::shared_ptr<Recorder> target;
    test::TouchSequence touches;
};

TEST_F(GestureFixture, TapRecognisesAndCancelsTheViewsTouches) {
    std::vector<Point> taps;
    auto tap = std::make_shared<TapGestureRecognizer>(
        [&](GestureRecognizer& g) { taps.push_back(g.location_in(target.get())); });
    target->add_gesture_recognizer(tap);
    touches.tap({50, 60});
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], (Point{50, 60}));
    // Recognising the tap cancels the touch the view had begun.
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(tap->state(), GestureState::Possible);  // ready for the next sequence
}

TEST_F(GestureFixture, MovingTooFarIsNoTap) {
    int taps = 0;
    target->add_gesture_recognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
    touches.down({50, 50});
    // A 30-point move rules out the tap, so the view's touch ends normally.
    touches.move({50, 80});
    touches.up({50, 80});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(GestureFixture, DoubleTapNeedsBothTapsInTime) {
    int taps = 0;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
    tap->set_number_of_taps_required(2);
    target->add_gesture_recognizer(tap);

    touches.tap({50, 50});
    advance(0.1);
    touches.tap({52, 50});
    // Taps 0.1 seconds and 2 points apart count as one double tap.
    EXPECT_EQ(taps, 1);

    touches.tap({50, 50});
    advance(0.5);  // too long between the taps
    touches.tap({50, 50});
    // Half a second between the taps is too long, so the second pair adds nothing.
    EXPECT_EQ(taps, 1);
}

TEST_F(GestureFixture, LongPressBeginsAfterTheMinimumDurationAndEndsOnLift) {
    std::vector<GestureState> states;
    auto press = std::make_shared<LongPressGestureRecognizer>(
        [&](GestureRecognizer& g) { states.push_back(g.state()); });
    target->add_gesture_recognizer(press);

    touches.down({50, 50});
    advance(0.3);
    EXPECT_TRUE(states.empty());
    advance(0.3);
    // Nothing after 0.3 seconds but Began after 0.6, so the minimum duration lies between them;
    // the view's touch is cancelled on Began.
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began}));
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "cancelled"}));
    touches.up({50, 50});
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));
}

TEST_F(GestureFixture, ShortPressIsNoLongPress) {
    int calls = 0;
    target->add_gesture_recognizer(
        std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer&) { ++calls; }));
    touches.down({50, 50});
    advance(0.2);
    touches.up({50, 50});
    // A further second after the lift still fires nothing.
    advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(GestureFixture, SwipeRecognisesOnlyItsDirection) {
    int lefts = 0;
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++lefts; });
    swipe->set_direction(SwipeDirectionLeft);
    target->add_gesture_recognizer(swipe);
    // Drags 90 points left with 5 points of drift, in 4 steps 20 ms apart; the rightward drag
    // after it is not counted.
    touches.drag({150, 100}, {60, 105}, 4, 0.02);
    touches.up({60, 105});
    EXPECT_EQ(lefts, 1);
    touches.drag({60, 100}, {150, 100}, 4, 0.02);
    touches.up({150, 100});
    EXPECT_EQ(lefts, 1);
}

TEST_F(GestureFixture, PanReportsTranslationAndVelocity) {
    std::vector<GestureState> states;
    Point translation;
    Point velocity;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        states.push_back(p.state());
        translation = p.translation_in(nullptr);
        velocity = p.velocity_in(nullptr);
    });
    target->add_gesture_recognizer(pan);
    touches.drag({50, 50}, {50, 150}, 5, 0.02);  // 20 points every 20 ms
    EXPECT_EQ(translation, (Point{0, 100}));
    // 100 points over five 20 ms steps is 20 / 0.02 = 1000 points per second.
    EXPECT_NEAR(velocity.y, 1000, 1);
    touches.up({50, 150});
    EXPECT_EQ(states.front(), GestureState::Began);
    EXPECT_EQ(states.back(), GestureState::Ended);
    // A recognised pan cancels the view's touch, as the tap does.
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(GestureFixture, PinchIsFedAsAWhole) {
    std::vector<double> scales;
    auto pinch = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) {
        scales.push_back(static_cast<PinchGestureRecognizer&>(g).scale());
    });
    target->add_gesture_recognizer(pinch);
    // The pinch arrives as one call per phase, carrying location, scale, phase and time rather
    // than touches, and each scale reaches the handler unchanged.
    EXPECT_TRUE(PinchGestureRecognizer::send_pinch(*root, {50, 50}, 1, TouchPhase::Began, 0));
    EXPECT_TRUE(PinchGestureRecognizer::send_pinch(*root, {50, 50}, 1.5, TouchPhase::Moved, 0.1));
    EXPECT_TRUE(PinchGestureRecognizer::send_pinch(*root, {50, 50}, 2, TouchPhase::Ended, 0.2));
    EXPECT_EQ(scales, (std::vector<double>{1, 1.5, 2}));
    // Nothing at (300, 400) takes the pinch, since target ends at 200, so send_pinch returns
    // false.
    EXPECT_FALSE(PinchGestureRecognizer::send_pinch(*root, {300, 400}, 1, TouchPhase::Began, 0));
}

TEST_F(GestureFixture, ANewSequenceCancelsAnOpenOne) {
    touches.down({50, 50});
    touches.down({60, 60});
    touches.up({60, 60});
    // With no recogniser, a second touch that begins before the first ends cancels the first.
    EXPECT_EQ(target->log, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
}

}  // namespace
}  // namespace lx
