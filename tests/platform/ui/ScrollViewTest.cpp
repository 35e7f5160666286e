#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/TouchSequence.h"
#include "tests/support/ManualClockScope.h"

namespace lx {
namespace {

class RecordingDelegate : public ScrollViewDelegate {
public:
    void scroll_view_did_scroll(ScrollView& view) override {
        offsets.push_back(view.content_offset().y);
        if (view.is_dragging())
            min_while_dragging = std::min(min_while_dragging, view.content_offset().y);
    }
    void scroll_view_will_begin_dragging(ScrollView&) override { log.push_back("will-drag"); }
    void scroll_view_did_end_dragging(ScrollView&, bool decelerate) override {
        log.push_back(decelerate ? "end-drag-decelerate" : "end-drag");
    }
    void scroll_view_did_end_decelerating(ScrollView&) override { log.push_back("end-decel"); }
    void scroll_view_did_end_scrolling_animation(ScrollView&) override {
        log.push_back("end-animation");
    }

    std::vector<double> offsets;
    double min_while_dragging = 0;
    std::vector<std::string> log;
};

struct ScrollFixture : ::testing::Test {
    ScrollFixture() : root(View::make(Rect(0, 0, 320, 480))), touches(*root) {
        scroll = View::make<ScrollView>(Rect(0, 0, 320, 480));
        scroll->set_content_size({320, 2000});
        scroll->set_delegate(delegate);
        root->add_subview(scroll);
    }
    void advance(double seconds) {
        clock.advance(seconds);
        touches.time += seconds;
        RunLoop::main().drain();
    }

    test::ManualClockScope clock;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<View> root;
    std::shared_ptr<ScrollView> scroll;
    test::TouchSequence touches;
};

TEST_F(ScrollFixture, PullingPastTheTopGoesNegativeThenSpringsBack) {
    touches.drag({160, 100}, {160, 300}, 10, 0.016);
    EXPECT_TRUE(scroll->is_dragging());
    const double pulled = scroll->content_offset().y;
    EXPECT_LT(pulled, -50);
    EXPECT_GT(pulled, -190);  // resistance: less than the 190 points the finger moved
    touches.time += 0.3;      // the finger rests, then lifts: no fling
    touches.up({160, 300});
    EXPECT_FALSE(scroll->is_dragging());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"will-drag", "end-drag-decelerate"}));
    EXPECT_LT(delegate->min_while_dragging, -50);

    advance(0.1);
    EXPECT_LT(scroll->content_offset().y, 0);
    EXPECT_GT(scroll->content_offset().y, pulled);
    advance(2);
    EXPECT_EQ(scroll->content_offset().y, 0);
    EXPECT_FALSE(scroll->is_decelerating());
    EXPECT_EQ(delegate->log.back(), "end-decel");
}

TEST_F(ScrollFixture, AnInsetSetWhileDraggingBecomesTheRestOffset) {
    struct Refresh : RecordingDelegate {
        void scroll_view_did_end_dragging(ScrollView& view, bool) override {
            if (view.content_offset().y < -65)
                view.set_content_inset({60, 0, 0, 0});
        }
    };
    auto refresh = std::make_shared<Refresh>();
    scroll->set_delegate(refresh);
    touches.drag({160, 50}, {160, 400}, 10, 0.016);
    touches.time += 0.3;
    touches.up({160, 400});
    advance(2);
    EXPECT_EQ(scroll->content_offset().y, -60);
}

TEST_F(ScrollFixture, ContentThatShrinksPullsTheOffsetBackButNotUnderAFinger) {
    scroll->set_content_offset({0, 1500});
    scroll->set_content_size({320, 1000});
    EXPECT_EQ(scroll->content_offset().y, 520);  // the new end
    scroll->set_content_size({320, 300});        // shorter than the view: back to the top
    EXPECT_EQ(scroll->content_offset().y, 0);
    scroll->set_content_size({320, 2000});  // growing leaves the offset alone
    EXPECT_EQ(scroll->content_offset().y, 0);

    scroll->set_content_offset({0, 1000});
    touches.drag({160, 300}, {160, 200}, 10, 0.016);
    ASSERT_TRUE(scroll->is_dragging());
    const double dragged = scroll->content_offset().y;
    ASSERT_GT(dragged, 1000);
    scroll->set_content_size({320, 1000});
    EXPECT_EQ(scroll->content_offset().y, dragged);
    touches.time += 0.3;
    touches.up({160, 200});
    advance(2);  // the release springs back to the new end
    EXPECT_NEAR(scroll->content_offset().y, 520, 0.5);
}

TEST_F(ScrollFixture, FlingDeceleratesWithinTheContent) {
    scroll->set_content_offset({0, 800});
    touches.drag({160, 400}, {160, 200}, 4, 0.016);
    touches.up({160, 200});  // lifted while moving fast
    EXPECT_EQ(delegate->log.back(), "end-drag-decelerate");
    EXPECT_TRUE(scroll->is_decelerating());
    const double released = scroll->content_offset().y;
    advance(0.2);
    EXPECT_GT(scroll->content_offset().y, released);
    advance(10);
    EXPECT_FALSE(scroll->is_decelerating());
    EXPECT_LE(scroll->content_offset().y, scroll->maximum_content_offset().y);
    EXPECT_EQ(delegate->log.back(), "end-decel");
}

// A coast that ends a hair past the top rests on it: left past the edge, the content began the
// next flick as a bounce back, and the bounce's damping took a fifth of the flick away.
TEST_F(ScrollFixture, AFlickThatRunsOutAtAnEdgeLeavesTheNextItsWholeCoast) {
    // A press, a move of `dy` points and a release a few microseconds apart, and the coast.
    auto flick = [&](double dy) {
        touches.down({160, 300});
        touches.time += 0.000'005;
        touches.move({160, 300 - dy});
        touches.time += 0.000'005;
        touches.up({160, 300 - dy});
        advance(5);
        return scroll->content_offset().y;
    };
    const double coast = flick(50);
    ASSERT_GT(coast, 50);
    // The coast back runs out two hundredths of a point past the top.
    scroll->set_content_offset({0, coast - 0.02});
    EXPECT_EQ(flick(-50), 0);
    EXPECT_NEAR(flick(50), coast, 0.5);
}

// A list a little longer than its view, flicked at a fling's full speed in one event: the coast
// reaches the end at once and bounces, but shows no more than a short way past the last row.
TEST_F(ScrollFixture, AFlickIntoTheEndBouncesAShortWayPastIt) {
    scroll->set_content_size({320, 700});
    touches.down({160, 400});
    touches.time += 0.000'005;
    touches.move({160, 100});
    touches.time += 0.000'005;
    touches.up({160, 100});
    for (int frame = 0; frame < 300; ++frame)
        advance(1.0 / 60);
    const double end = scroll->maximum_content_offset().y;
    EXPECT_EQ(scroll->content_offset().y, end);
    const double furthest = *std::max_element(delegate->offsets.begin(), delegate->offsets.end());
    EXPECT_GT(furthest - end, 10);
    EXPECT_LE(furthest - end, ScrollView::kMostBounce + 1);  // within a step of the motion
}

TEST_F(ScrollFixture, DragCancelsTheButtonUnderTheFinger) {
    auto button = View::make<Button>(Rect(0, 100, 320, 44));
    int fired = 0;
    int cancelled = 0;
    button->add_action(ControlEventTouchUpInside, [&](Control&) { ++fired; });
    button->add_action(ControlEventTouchCancel, [&](Control&) { ++cancelled; });
    scroll->add_subview(button);

    touches.drag({160, 120}, {160, 60}, 5, 0.016);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(button->is_highlighted());
    touches.time += 0.3;
    touches.up({160, 60});
    EXPECT_EQ(fired, 0);

    touches.tap({160, 120 - scroll->content_offset().y});  // a still tap reaches the button
    EXPECT_EQ(fired, 1);
}

TEST_F(ScrollFixture, DragAlongAnAxisThatCannotScrollPassesThrough) {
    touches.drag({100, 100}, {250, 100}, 5, 0.016);  // sideways, content only scrolls down
    EXPECT_FALSE(scroll->is_dragging());
    EXPECT_EQ(scroll->content_offset(), (Point{0, 0}));
}

TEST_F(ScrollFixture, PagingSettlesOnAPage) {
    scroll->set_content_size({960, 480});
    scroll->set_paging_enabled(true);
    touches.drag({300, 200}, {200, 200}, 5, 0.05);  // slowly, a third of a page
    touches.time += 0.3;
    touches.up({200, 200});
    advance(2);
    EXPECT_EQ(scroll->content_offset().x, 0);

    touches.drag({300, 200}, {100, 200}, 5, 0.05);
    touches.time += 0.3;
    touches.up({100, 200});
    advance(2);
    EXPECT_EQ(scroll->content_offset().x, 320);
}

// A whole page in one move of the pointer, released a few microseconds later (a window that
// reads the three events in one turn of its loop): the speed measured is millions of points a
// second. The page turns, or stays at an end, without the content ever leaving its pages.
TEST_F(ScrollFixture, AOneMoveFlickLandsOnItsPageWithoutLeavingTheContent) {
    scroll->set_content_size({960, 480});
    scroll->set_paging_enabled(true);
    struct Case {
        double start;
        double dx;
        double lands;
    };
    for (const Case& c : {Case{0, -310, 320}, Case{320, -310, 640}, Case{640, -310, 640},
                          Case{640, 310, 320}, Case{0, 310, 0}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " by " << c.dx);
        scroll->set_content_offset({c.start, 0});
        const Point from{160 - c.dx / 2, 200};
        touches.down(from);
        touches.time += 0.000'005;
        touches.move({from.x + c.dx, 200});
        touches.time += 0.000'005;
        touches.up({from.x + c.dx, 200});
        double lowest = c.start;
        double highest = c.start;
        for (int frame = 0; frame < 120; ++frame) {
            advance(1.0 / 60);
            lowest = std::min(lowest, scroll->content_offset().x);
            highest = std::max(highest, scroll->content_offset().x);
        }
        EXPECT_EQ(scroll->content_offset().x, c.lands);
        EXPECT_GE(lowest, std::min(c.start, c.lands) - 0.5);
        EXPECT_LE(highest, std::max(c.start, c.lands) + 0.5);
    }
}

TEST_F(ScrollFixture, AnimatedOffsetArrivesOnTheClock) {
    scroll->set_content_offset({0, 300}, true);
    EXPECT_EQ(scroll->content_offset().y, 0);
    advance(0.1);
    EXPECT_GT(scroll->content_offset().y, 0);
    advance(0.3);
    EXPECT_EQ(scroll->content_offset().y, 300);
    EXPECT_EQ(delegate->log.back(), "end-animation");
}

TEST_F(ScrollFixture, WheelScrollsTheScrollViewUnderThePointerWithinLimits) {
    EXPECT_TRUE(ScrollView::scroll_wheel(*root, {100, 100}, 0, 120));
    EXPECT_EQ(scroll->content_offset().y, 120);
    EXPECT_TRUE(ScrollView::scroll_wheel(*root, {100, 100}, 0, -500));
    EXPECT_EQ(scroll->content_offset().y, 0);  // no bouncing past the top
    EXPECT_FALSE(ScrollView::scroll_wheel(*root, {100, 100}, 0, -10));
    scroll->scroll_by(0, 5000);
    EXPECT_EQ(scroll->content_offset().y, 2000 - 480);
}

TEST_F(ScrollFixture, ScrollRectToVisibleMovesTheLeast) {
    scroll->scroll_rect_to_visible(Rect(0, 600, 320, 100), false);
    EXPECT_EQ(scroll->content_offset().y, 700 - 480);
    scroll->scroll_rect_to_visible(Rect(0, 100, 320, 50), false);
    EXPECT_EQ(scroll->content_offset().y, 100);
}

}  // namespace
}  // namespace lx
