/*
 * Tests for the pull-to-refresh helper that owns a head strip and a foot strip over a scroll view.
 * The fixture plays the owner: it moves the content offset, forwards the scroll and end-of-drag
 * calls, and stores the delegate's finish callbacks. This lets each test decide when a refresh or
 * a page load ends. The tests check the strips' start state, the pull-down refresh, the pull-up
 * load, the last-page text, the time line and the image rotation helper.
 */
#include <regex>

#include "community/foundation/KXComLoadStatusView.h"
#include "community/foundation/KXComRefreshView.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComRefreshViewTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        // The scroll view starts 60 points above the window, which the helper reports as its start
        // location.
        scroll = View::make<ScrollView>(Rect(0, -60, 375, 727));
        scroll->set_content_size({375, 1000});
        window().add_subview(scroll);
        refresh = std::make_unique<KXComRefreshView>(Rect(0, 0, 375, 60), scroll);
        delegate = std::make_shared<KXComRefreshViewDelegate>();
        // The finish callbacks are kept rather than called, so a load stays running until the test
        // calls them.
        delegate->refreshData_loadingFinishHandler = [this](KXComRefreshView&, auto finish) {
            ++refreshes;
            finish_refresh = finish;
        };
        delegate->loadMoreData_loadingFinishHandler = [this](KXComRefreshView&, auto finish) {
            ++loads;
            finish_load = finish;
        };
        refresh->refreshDelegate = delegate;
    }

    // The owner's forwarding of a drag that ends at offset y.
    void release_at(double y, bool next = true) {
        scroll->set_content_offset({0, y});
        // The scroll call comes first, as it does from the owner during a drag, so the strip's
        // state is set before the release is judged.
        refresh->refreshScrollViewDidScroll_haveNextPage(*scroll, next);
        refresh->refreshScrollViewDidEndDragging_haveNextPage(*scroll, next);
    }

    KXComLoadStatusView& head() { return *refresh->headView(); }
    KXComLoadStatusView& foot() { return *refresh->footView(); }

    std::shared_ptr<ScrollView> scroll;
    std::unique_ptr<KXComRefreshView> refresh;
    std::shared_ptr<KXComRefreshViewDelegate> delegate;
    int refreshes = 0;
    int loads = 0;
    std::function<void()> finish_refresh;
    std::function<void()> finish_load;
};

TEST_F(KXComRefreshViewTest, StripsStartHiddenInTheirPlaces) {
    EXPECT_EQ(head().frame(), Rect(0, -5, 375, 60));
    // The head strip starts 5 points above the scroll view's top, and the foot strip 5 points
    // below it.
    EXPECT_EQ(foot().frame(), Rect(0, 5, 375, 50));
    EXPECT_TRUE(head().isPull());
    EXPECT_FALSE(foot().isPull());
    EXPECT_TRUE(head().statusLable()->is_hidden());
    EXPECT_TRUE(foot().dateLable()->is_hidden());
    EXPECT_EQ(refresh->startLocation(), -60);
}

TEST_F(KXComRefreshViewTest, PullingDownRefreshesAndSlidesBack) {
    release_at(-70);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(head().statusLable()->text(), "正在加载");
    EXPECT_TRUE(head().activityIndicatorView()->is_animating());
    // While it refreshes, the scroll view's frame moves down by 50 points, from −60 to −10.
    EXPECT_EQ(scroll->frame().y(), -10);

    // A pull up meanwhile starts no next page.
    release_at(1000 - 727 + 60);
    EXPECT_EQ(loads, 0);

    finish_refresh();
    EXPECT_EQ(head().statusLable()->text(), "刷新完成");
    // Finishing a refresh also puts the foot strip back to status 0.
    EXPECT_EQ(foot().loadStatus(), 0);
    // The time comes from the clock, so only its hh:mm:ss shape is matched.
    EXPECT_TRUE(std::regex_match(head().lastRefreshTime(),
                                 std::regex("上次下拉刷新时间：[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << head().lastRefreshTime();
    // settle() lets the slide back finish before the frame is checked.
    settle();
    EXPECT_EQ(scroll->frame().y(), -60);
}

TEST_F(KXComRefreshViewTest, ShortPullsAndOwnersWithoutRefreshLoadNothing) {
    // A pull of exactly 60 points is not enough: nothing loads and the frame stays put.
    release_at(-60);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(scroll->frame().y(), -60);

    delegate->refreshData_loadingFinishHandler = nullptr;
    release_at(-70);
    // With no refresh handler, the head still goes to its finished text and the scroll view never
    // moves.
    EXPECT_EQ(head().statusLable()->text(), "刷新完成");
    EXPECT_EQ(scroll->frame().y(), -60);
}

TEST_F(KXComRefreshViewTest, PullingUpLoadsTheNextPage) {
    const double end = 1000 - 727;
    // The release is 51 points past the content's bottom, which starts a page load.
    release_at(end + 51);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(foot().statusLable()->text(), "正在加载");
    finish_load();
    EXPECT_EQ(foot().statusLable()->text(), "加载完成");

    release_at(end + 51, false);
    EXPECT_EQ(loads, 1);
    // When there is no next page, the release neither loads nor changes the text.
    EXPECT_EQ(foot().statusLable()->text(), "加载完成");
    login_guest("玩家庚");
    release_at(end + 51, false);
    // The same release after login_guest shows the last-page text instead.
    EXPECT_EQ(foot().statusLable()->text(), "已经是最后一页了");
}

TEST_F(KXComRefreshViewTest, TheTimeLineKeepsTheLastRefreshWhileScrolling) {
    head().setLastRefreshTime("上次下拉刷新时间：14:05:09");
    for (double y : {-10.0, -20.0, -30.0}) {
        scroll->set_content_offset({0, y});
        refresh->refreshScrollViewDidScroll_haveNextPage(*scroll, true);
        // Scrolling does not rewrite the time line set beforehand.
        EXPECT_EQ(head().dateLable()->text(), "上次下拉刷新时间：14:05:09");
    }
    EXPECT_EQ(head().statusLable()->text(), "下拉刷新");
    scroll->set_content_offset({0, -80});
    refresh->refreshScrollViewDidScroll_haveNextPage(*scroll, true);
    // At −80 the status text changes to the release text, while shorter pulls keep the pull text.
    EXPECT_EQ(head().statusLable()->text(), "松手即可刷新");
}

TEST_F(KXComRefreshViewTest, ImagesTurn) {
    ImageSurface surface({4, 2}, 1);
    surface.painter().fill_rect({0, 0, 1, 2}, Color::red());
    auto image = surface.image();
    EXPECT_EQ(KXComLoadStatusView::image_rotation(image, 1)->size(), (Size{4, 2}));
    // Steps 2 and 3 swap width and height, while steps 1 and 7 keep the 4×2 size.
    EXPECT_EQ(KXComLoadStatusView::image_rotation(image, 2)->size(), (Size{2, 4}));
    EXPECT_EQ(KXComLoadStatusView::image_rotation(image, 3)->size(), (Size{2, 4}));
    EXPECT_EQ(KXComLoadStatusView::image_rotation(image, 7)->size(), (Size{4, 2}));
    // A null image gives back an empty result.
    EXPECT_FALSE(KXComLoadStatusView::image_rotation(nullptr, 1));
}

}  // namespace
}  // namespace lx::test
