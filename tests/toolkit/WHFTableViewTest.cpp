/*
 * Drives a pull-to-refresh table through simulated touches. Owner acts as data source, table
 * delegate and pull delegate, and passes scroll callbacks into the table's pull handlers. The
 * fixture places a 320×400 table in a 320×480 root. pull() drags, rests, lifts, then runs the
 * clock and main run loop forward so that release effects finish. Assertions read the table's
 * flags (o_isLoading, o_hasMore, o_isRefreshing), the pull views' frames, and whether each pull
 * view is attached to the table.
 */
#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/widgets/PullRefreshFooterView.h"
#include "platform/widgets/PullRefreshHeaderView.h"
#include "tests/platform/ui/TouchSequence.h"
#include "tests/support/ManualClockScope.h"
#include "toolkit/WHFTableView.h"

namespace {

using lx::Point;
using lx::Rect;

// A list owner as the makers' screens write one: data source and delegate of the table,
// forwarding its scrolling to the table's pull handling.
class Owner : public lx::TableViewDataSource,
              public lx::TableViewDelegate,
              public WHFTableViewDelegate {
public:
    int number_of_sections(lx::TableView&) override { return 1; }
    int number_of_rows_in_section(lx::TableView&, int) override { return rows; }
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView&,
                                                       const lx::IndexPath&) override {
        return lx::View::make<lx::TableViewCell>();
    }
    // The table's pull handling runs from these forwarded calls. The cast skips any scroll view
    // that is not a WHFTableView.
    void scroll_view_did_scroll(lx::ScrollView& s) override {
        if (auto* table = dynamic_cast<WHFTableView*>(&s))
            table->scrollViewDidScroll(s);
    }
    void scroll_view_did_end_dragging(lx::ScrollView& s, bool decelerate) override {
        if (auto* table = dynamic_cast<WHFTableView*>(&s))
            table->scrollViewDidEndDragging_willDecelerate(s, decelerate);
    }
    // Counters let tests check how many times a pull reached the owner.
    void refreshData(WHFTableView&) override { ++refreshes; }
    void loadMoreData(WHFTableView&) override { ++loads; }
    // Keeps the reply it was given, or a null json when none was passed. It answers total, where
    // -1 is the default.
    std::int64_t getTotalRows(const nlohmann::json* ret_data) override {
        last_reply = ret_data ? *ret_data : nlohmann::json();
        return total;
    }

    int rows = 20;  // 44 points each: 880 points of content
    int refreshes = 0;
    int loads = 0;
    std::int64_t total = -1;
    nlohmann::json last_reply;
};

struct WHFTableViewTest : ::testing::Test {
    // The owner is registered in all three roles before layout, and layout_if_needed runs so the
    // pull views have frames before any test reads them.
    WHFTableViewTest() : root(lx::View::make(Rect(0, 0, 320, 480))), touches(*root) {
        table = lx::View::make<WHFTableView>(Rect(0, 0, 320, 400));
        table->set_data_source(owner);
        table->set_delegate(owner);
        table->setParaWithDelegate(owner);
        root->add_subview(table);
        table->layout_if_needed();
    }
    // A pull view counts as shown only while its superview is the table itself.
    bool shows(const lx::View& view) const { return view.superview() == table; }
    // The finger moves `dy` points (positive: down), rests and lifts.
    void pull(double dy) {
        // Downward pulls start near the top and upward ones near the bottom so the finger stays
        // inside the 480-point root. For example, pull(340) goes from y 40 to 380 and pull(-340)
        // from 380 to 40.
        const Point from{160, dy > 0 ? 40.0 : 380.0};
        const Point to{from.x, from.y + dy};
        // 20 move steps, 0.016 seconds apart.
        touches.drag(from, to, 20, 0.016);
        touches.time += 0.3;
        touches.up(to);
        // Both the manual clock and touch time move on 3 seconds, and the run loop is drained so
        // anything started by the release has run before the test asserts.
        clock.advance(3);
        touches.time += 3;
        lx::RunLoop::main().drain();
    }
    // 880 points of content minus the 400-point table gives an offset of 480, which brings the
    // last row's bottom to the table's bottom.
    void scroll_to_end() { table->set_content_offset({0, 880 - 400}); }

    lx::test::ManualClockScope clock;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<lx::View> root;
    std::shared_ptr<WHFTableView> table;
    lx::test::TouchSequence touches;
};

TEST_F(WHFTableViewTest, SetUpMakesBothPullViewsOffTheTable) {
    EXPECT_TRUE(table->o_hasMore);
    EXPECT_FALSE(table->o_isLoading);
    // Right after setup o_isRefreshing reads true while o_isLoading reads false.
    EXPECT_TRUE(table->o_isRefreshing);
    EXPECT_EQ(table->o_delegate.lock(), owner);
    ASSERT_TRUE(table->o_refreshHeaderView && table->o_refreshFooterView);
    EXPECT_EQ(table->o_refreshFooterView->frame(), Rect(0, 332, 320, 65));
    EXPECT_EQ(table->o_refreshHeaderView->frame(), Rect(0, -332, 320, 332));
    EXPECT_FALSE(shows(*table->o_refreshHeaderView));
    EXPECT_FALSE(shows(*table->o_refreshFooterView));
    EXPECT_EQ(table->o_refreshHeaderView->delegate(), table);
}

TEST_F(WHFTableViewTest, ASmallPullAddsNoPullView) {
    // Offsets within 10 points either way attach neither view. -11 attaches the header, sized to
    // the table's 400-point height.
    for (double y : {-10.0, -4.0, 4.0, 10.0}) {
        table->set_content_offset({0, y});
        EXPECT_FALSE(shows(*table->o_refreshHeaderView)) << y;
        EXPECT_FALSE(shows(*table->o_refreshFooterView)) << y;
    }
    table->set_content_offset({0, -11});
    EXPECT_TRUE(shows(*table->o_refreshHeaderView));
    EXPECT_EQ(table->o_refreshHeaderView->frame(), Rect(0, -400, 320, 400));
}

TEST_F(WHFTableViewTest, PullDownRefreshesOnceAndClosesAtOnce) {
    pull(340);
    EXPECT_EQ(owner->refreshes, 1);
    EXPECT_EQ(owner->loads, 0);
    // o_isLoading stays set until the owner clears it, while the header returns to idle with zero
    // inset and offset at once.
    EXPECT_TRUE(table->o_isLoading);
    EXPECT_EQ(table->o_refreshHeaderView->state(), lx::PullRefreshState::Idle);
    EXPECT_EQ(table->content_inset(), lx::EdgeInsets{});
    EXPECT_EQ(table->content_offset().y, 0);

    // While the owner loads, a second pull calls nothing.
    pull(340);
    EXPECT_EQ(owner->refreshes, 1);
    // The test clears the flag as an owner would when its data arrives.
    table->o_isLoading = false;
    pull(340);
    EXPECT_EQ(owner->refreshes, 2);
}

TEST_F(WHFTableViewTest, PullUpAtTheEndLoadsMore) {
    scroll_to_end();
    pull(-340);
    EXPECT_EQ(owner->loads, 1);
    EXPECT_EQ(owner->refreshes, 0);
    EXPECT_TRUE(table->o_isLoading);
    EXPECT_TRUE(shows(*table->o_refreshFooterView));
    // The footer sits at y 880, the bottom of 20 rows of 44 points.
    EXPECT_EQ(table->o_refreshFooterView->frame(), Rect(0, 880, 320, 65));

    // The owner appended rows: the footer follows the end of the list.
    table->o_isLoading = false;
    owner->rows = 40;
    table->reload_data();
    table->layout_if_needed();
    // 40 rows × 44 points = 1760, so the end offset is 1760 − 400 = 1360.
    table->set_content_offset({0, 1760 - 400});
    pull(-340);
    EXPECT_EQ(owner->loads, 2);
    EXPECT_EQ(table->o_refreshFooterView->frame(), Rect(0, 1760, 320, 65));
}

// The owner's page lands after the finger has gone, with the list at rest: the footer goes
// below the new rows at once (before, it stayed over the first of them until the next pull),
// and the last page takes it off the table (before, it stayed over a row for good).
TEST_F(WHFTableViewTest, RowsThatLandMoveTheFooterBelowThemAndTheLastPageTakesItOff) {
    scroll_to_end();
    pull(-340);
    ASSERT_EQ(owner->loads, 1);
    ASSERT_TRUE(shows(*table->o_refreshFooterView));
    owner->rows = 30;
    table->o_isLoading = false;
    table->reload_data();
    table->layout_if_needed();
    // 30 rows × 44 points = 1320, so the footer moves below the new rows on reload, with no pull
    // needed.
    EXPECT_EQ(table->o_refreshFooterView->frame(), Rect(0, 1320, 320, 65));

    table->set_content_offset({0, 1320 - 400});
    pull(-340);
    ASSERT_EQ(owner->loads, 2);
    owner->rows = 40;
    table->o_isLoading = false;
    // With the last page in, the reload detaches the footer, and it stays detached after scrolling
    // back to the top.
    table->o_hasMore = false;
    table->reload_data();
    table->layout_if_needed();
    EXPECT_FALSE(shows(*table->o_refreshFooterView));
    table->set_content_offset({0, 0});
    table->layout_if_needed();
    EXPECT_FALSE(shows(*table->o_refreshFooterView));
}

TEST_F(WHFTableViewTest, WithoutMoreRowsPullingUpShowsNoFooter) {
    // Without more rows an upward pull reaches no load, attaches no footer and leaves o_isLoading
    // clear.
    table->o_hasMore = false;
    scroll_to_end();
    pull(-340);
    EXPECT_EQ(owner->loads, 0);
    EXPECT_FALSE(shows(*table->o_refreshFooterView));
    EXPECT_FALSE(table->o_isLoading);
}

TEST_F(WHFTableViewTest, PullDownStillRefreshesAfterTheFooterWasShown) {
    scroll_to_end();
    pull(-340);
    ASSERT_EQ(owner->loads, 1);
    table->o_isLoading = false;
    table->o_hasMore = false;  // that page was the last
    table->set_content_offset({0, 0});
    pull(340);
    EXPECT_EQ(owner->refreshes, 1);
}

TEST_F(WHFTableViewTest, HasMoreFollowsTheOwnersTotal) {
    struct Case {
        std::int64_t total;
        std::int64_t shown;
        bool has_more;
    };
    // Trace: an unknown total (-1) always allows more. A total at or below the shown count (20/20,
    // 20/25, 0/0) ends it. 21 over 20 shown leaves one more.
    for (const Case& c : {Case{-1, 0, true}, Case{-1, 500, true}, Case{20, 20, false},
                          Case{20, 25, false}, Case{21, 20, true}, Case{0, 0, false}}) {
        owner->total = c.total;
        table->setHasMore_retData(c.shown, nullptr);
        EXPECT_EQ(table->o_hasMore, c.has_more) << c.total << " " << c.shown;
    }
    const nlohmann::json reply = {{"total", 3}};
    table->setHasMore_retData(1, &reply);
    EXPECT_EQ(owner->last_reply, reply);

    // With the owner gone nobody can tell: more rows stay possible.
    owner->total = 0;
    // Resetting the weak delegate leaves the table nobody to ask for a total.
    table->o_delegate.reset();
    table->setHasMore_retData(10, nullptr);
    EXPECT_TRUE(table->o_hasMore);
}

TEST_F(WHFTableViewTest, ResetFrameTakesBothPullViewsOff) {
    table->set_content_offset({0, -20});
    ASSERT_TRUE(shows(*table->o_refreshHeaderView));
    // Both pull views follow the new height, 68 points less than it as 332 was for 400: 200 − 68 =
    // 132.
    table->resetTableFrame(Rect(0, 10, 300, 200));
    EXPECT_EQ(table->frame(), Rect(0, 10, 300, 200));
    EXPECT_EQ(table->o_refreshFooterView->frame(), Rect(0, 132, 300, 65));
    EXPECT_EQ(table->o_refreshHeaderView->frame(), Rect(0, -132, 300, 132));
    EXPECT_FALSE(shows(*table->o_refreshHeaderView));
    EXPECT_FALSE(shows(*table->o_refreshFooterView));
    // endRefresh clears the refreshing flag that setup left set.
    table->endRefresh();
    EXPECT_FALSE(table->o_isRefreshing);
}

}  // namespace
