/*
 * Tests the header and footer pull-to-refresh views inside a 320 by 480 scroll view holding 1000
 * points of content. Owner plays the list owner: it forwards scroll and end-drag calls to both
 * views, records each trigger with the view's state at that moment and the inset right after
 * release, and its loading flag holds off any trigger. The fixture drives touches on a manual
 * clock: pull starts a drag and leaves the finger down, move_to carries it further, release lifts
 * it after a rest, and settle lets three seconds pass. The tests check the Idle, Release and
 * Loading states, their labels, arrow and spinner, and where the band leaves the offset.
 */
#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/ArrowView.h"
#include "platform/widgets/PullRefreshFooterView.h"
#include "platform/widgets/PullRefreshHeaderView.h"
#include "tests/platform/ui/TouchSequence.h"
#include "tests/support/ManualClockScope.h"

namespace lx {
namespace {

// Forwards the list's scrolling to both pull views, as a list owner does, and records what
// fired.
class Owner : public ScrollViewDelegate, public PullRefreshDelegate {
public:
    void scroll_view_did_scroll(ScrollView& s) override {
        header->scroll_view_did_scroll(s);
        footer->scroll_view_did_scroll(s);
    }
    void scroll_view_did_end_dragging(ScrollView& s, bool) override {
        header->scroll_view_did_end_dragging(s);
        footer->scroll_view_did_end_dragging(s);
        // Read after both views have handled the release, so it shows the inset the triggered view
        // has just set.
        inset_after_release = s.content_inset();
    }
    void pull_refresh_did_trigger(PullRefreshView& view, PullRefreshPosition position) override {
        fired.push_back(position);
        state_when_fired = view.state();
    }
    bool pull_refresh_is_loading(const PullRefreshView&) override { return loading; }

    std::shared_ptr<PullRefreshHeaderView> header;
    std::shared_ptr<PullRefreshFooterView> footer;
    std::vector<PullRefreshPosition> fired;
    PullRefreshState state_when_fired = PullRefreshState::Idle;
    EdgeInsets inset_after_release;
    bool loading = false;
};

struct PullFixture : ::testing::Test {
    // touches is built on root, which is declared before it and so is ready when touches is
    // constructed.
    PullFixture() : root(View::make(Rect(0, 0, 320, 480))), touches(*root) {
        scroll = View::make<ScrollView>(Rect(0, 0, 320, 480));
        scroll->set_content_size({320, 1000});
        scroll->set_always_bounce_vertical(true);
        scroll->set_delegate(owner);
        // The header fills the 480 points above the content's top, so it shows only when the list
        // is pulled below offset 0; the footer sits at the content's end, y 1000.
        owner->header = View::make<PullRefreshHeaderView>(Rect(0, -480, 320, 480));
        owner->footer = View::make<PullRefreshFooterView>(Rect(0, 1000, 320, 65));
        owner->header->set_delegate(owner);
        owner->footer->set_delegate(owner);
        scroll->add_subview(owner->header);
        scroll->add_subview(owner->footer);
        root->add_subview(scroll);
    }
    // The finger moves `dy` points (positive: down) from the middle and stays down.
    void pull(double dy) {
        // A pull down starts near the top and a pull up near the bottom, so 340 points stay inside
        // the view: 60 + 340 = 400, 420 - 340 = 80.
        const Point from{160, dy > 0 ? 60.0 : 420.0};
        touches.drag(from, {from.x, from.y + dy}, 20, 0.016);
        last = {from.x, from.y + dy};
    }
    // The finger, still down, moves on to `to`.
    void move_to(Point to) {
        // Twenty even steps 0.016 seconds apart from the last point to the target's y; x is kept
        // as it was.
        for (int i = 1; i <= 20; ++i) {
            touches.time += 0.016;
            touches.move({last.x, last.y + (to.y - last.y) * i / 20});
        }
        last = to;
    }
    void release() {
        touches.time += 0.3;  // the finger rests first: no fling
        touches.up(last);
    }
    void settle() {
        // The clock and the touch time move together, so animations end and later touches come
        // after them.
        clock.advance(3);
        touches.time += 3;
        RunLoop::main().drain();
    }

    test::ManualClockScope clock;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<View> root;
    std::shared_ptr<ScrollView> scroll;
    test::TouchSequence touches;
    Point last;
};

TEST_F(PullFixture, HeaderTurnsToReleasePastTheThresholdAndFiresOnceOnLift) {
    auto& header = *owner->header;
    EXPECT_EQ(header.status_label()->text(), "下拉可以刷新");
    EXPECT_EQ(header.arrow()->direction(), ArrowView::Direction::Down);

    pull(340);
    ASSERT_LT(scroll->content_offset().y, -PullRefreshView::kTriggerDistance);
    EXPECT_EQ(header.state(), PullRefreshState::Release);
    EXPECT_EQ(header.status_label()->text(), "松开立即刷新");
    EXPECT_EQ(header.arrow()->direction(), ArrowView::Direction::Up);
    EXPECT_TRUE(owner->fired.empty());

    release();
    EXPECT_EQ(owner->fired, std::vector<PullRefreshPosition>{PullRefreshPosition::Header});
    EXPECT_EQ(owner->state_when_fired, PullRefreshState::Loading);
    EXPECT_EQ(header.status_label()->text(), "正在刷新...");
    EXPECT_TRUE(header.arrow()->is_hidden());
    EXPECT_TRUE(header.spinner()->is_animating());
    // The inset is already the band's height when the drag ends, before any animation runs.
    EXPECT_EQ(owner->inset_after_release.top, PullRefreshView::kBandHeight);
    EXPECT_EQ(owner->footer->state(), PullRefreshState::Idle);

    // The band stays open while loading, then closes.
    settle();
    // While loading, the band's inset keeps the list resting pulled down by the band.
    EXPECT_EQ(scroll->content_offset().y, -PullRefreshView::kBandHeight);
    header.finish_loading(*scroll);
    EXPECT_EQ(header.state(), PullRefreshState::Idle);
    EXPECT_EQ(scroll->content_inset(), EdgeInsets{});
    EXPECT_FALSE(header.spinner()->is_animating());
    settle();
    EXPECT_EQ(scroll->content_offset().y, 0);
    EXPECT_EQ(owner->fired.size(), 1u);
}

TEST_F(PullFixture, PullingBackBeforeLiftingFiresNothing) {
    pull(340);
    EXPECT_EQ(owner->header->state(), PullRefreshState::Release);
    // Back at y 70 the finger is only 10 points below where it started, under the threshold, so
    // the header returns to Idle.
    move_to({last.x, 70});
    EXPECT_EQ(owner->header->state(), PullRefreshState::Idle);
    release();
    EXPECT_TRUE(owner->fired.empty());
    EXPECT_EQ(scroll->content_inset(), EdgeInsets{});
}

TEST_F(PullFixture, NothingFiresWhileTheOwnerIsLoading) {
    owner->loading = true;
    pull(340);
    EXPECT_EQ(owner->header->state(), PullRefreshState::Idle);
    release();
    EXPECT_TRUE(owner->fired.empty());
    EXPECT_EQ(owner->header->state(), PullRefreshState::Idle);
}

TEST_F(PullFixture, FooterFiresWhenPulledPastTheEnd) {
    // 1000 points of content less the 480-point view leaves 520.
    scroll->set_content_offset({0, 520});  // the end of the content meets the bottom
    auto& footer = *owner->footer;
    EXPECT_EQ(footer.status_label()->text(), "上拉加载更多");
    pull(-340);
    EXPECT_EQ(footer.state(), PullRefreshState::Release);
    EXPECT_EQ(footer.status_label()->text(), "松开立即加载");
    EXPECT_EQ(owner->header->state(), PullRefreshState::Idle);
    release();
    EXPECT_EQ(owner->fired, std::vector<PullRefreshPosition>{PullRefreshPosition::Footer});
    EXPECT_EQ(footer.status_label()->text(), "正在加载...");
    EXPECT_EQ(owner->inset_after_release.bottom, PullRefreshView::kBandHeight);
    settle();
    // The footer's band adds to the bottom inset, so the list rests that much further down than
    // 520.
    EXPECT_EQ(scroll->content_offset().y, 520 + PullRefreshView::kBandHeight);
}

TEST_F(PullFixture, ShortContentEndsAtTheViewsBottom) {
    // The content is shorter than the view, so it ends at y 200 with the footer placed there.
    scroll->set_content_size({320, 200});
    owner->footer->set_frame(Rect(0, 200, 320, 65));
    pull(-340);
    release();
    EXPECT_EQ(owner->fired, std::vector<PullRefreshPosition>{PullRefreshPosition::Footer});
    settle();
    // The list rests pulled up by the band, so the band stays in view.
    EXPECT_EQ(scroll->content_offset().y, PullRefreshView::kBandHeight);
    // Ending the load drops the band, and after settling the list is back at 0.
    owner->footer->finish_loading(*scroll);
    settle();
    EXPECT_EQ(scroll->content_offset().y, 0);
}

}  // namespace
}  // namespace lx
