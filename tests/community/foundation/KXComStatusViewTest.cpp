/*
 * Tests KXComStatusView, whose label text follows its load status, and KXComArrowView, which turns
 * its arrow in quarter turns. The text depends on the status, on whether the view is a pull or
 * foot view, and, for status 3 on a foot view, on whether a next page exists. The spinner animates
 * only in status 2. hidenVews hides the parts without changing the status, and a later status
 * brings the label back only for some states.
 */
#include <cmath>

#include "community/foundation/KXComArrowView.h"
#include "community/foundation/KXComStatusView.h"
#include "platform/ui/Label.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComStatusViewTest = KXComUiTest;

TEST_F(KXComStatusViewTest, StartsAsAFootAskingToPullUp) {
    auto view = View::make<KXComStatusView>(Rect(0, 0, 375, 50));
    // A new view is a foot view in status 0, with the arrow turned half a turn.
    EXPECT_FALSE(view->isPull());
    EXPECT_EQ(view->loadStatus(), 0);
    EXPECT_EQ(view->statusLable()->text(), "上拉可以加载更多");
    EXPECT_FALSE(view->indicateImageView()->is_hidden());
    EXPECT_DOUBLE_EQ(view->indicateImageView()->rotation(), M_PI);
    EXPECT_TRUE(view->indicateImageView()->image());
    EXPECT_EQ(view->activityIndicatorView()->frame(), Rect(10, 5, 40, 40));
    EXPECT_EQ(view->indicateImageView()->frame(), Rect(20, 7.5, 15, 35));
}

TEST_F(KXComStatusViewTest, TextsOfEachStateOnEachSide) {
    struct Case {
        int state;
        bool pull;
        bool next;
        const char* text;
    };
    // Each case builds a fresh view, so no flag or status carries over from the case before.
    const Case cases[] = {
        {0, true, false, "下拉刷新"},
        {1, false, false, "松手即可加载更多"},
        {1, true, false, "松手即可刷新"},
        {2, false, false, "正在加载"},
        {2, true, false, "正在加载"},
        {3, false, true, "加载完成"},
        {3, false, false, "已经是最后一页了"},
        {3, true, false, "刷新完成"},
        {4, false, false, "登录后可查看更多内容"},
        {4, true, false, "登录后可查看更多内容"},
    };
    for (const auto& c : cases) {
        auto view = View::make<KXComStatusView>(Rect(0, 0, 375, 50));
        view->setHaveNextPage(c.next);
        view->setIsPull(c.pull);
        view->setLoadStatus(c.state);
        EXPECT_EQ(view->statusLable()->text(), c.text) << c.state << " " << c.pull;
        EXPECT_EQ(view->activityIndicatorView()->is_animating(), c.state == 2) << c.state;
    }
}

TEST_F(KXComStatusViewTest, HiddenPartsStayHiddenUntilAStateShowsThem) {
    auto view = View::make<KXComStatusView>(Rect(0, 0, 375, 50));
    // hidenVews keeps status 2 but stops the spinner.
    view->setLoadStatus(2);
    view->hidenVews();
    EXPECT_EQ(view->loadStatus(), 2);
    EXPECT_FALSE(view->activityIndicatorView()->is_animating());
    // Status 1 updates the text but leaves the label hidden; only statuses 0, 3 and 4 show it
    // again.
    view->setLoadStatus(1);
    EXPECT_EQ(view->statusLable()->text(), "松手即可加载更多");
    EXPECT_TRUE(view->statusLable()->is_hidden());
    for (int shown : {0, 3, 4}) {
        view->hidenVews();
        view->setLoadStatus(shown);
        EXPECT_FALSE(view->statusLable()->is_hidden()) << shown;
    }
    // A status outside 0 to 4 is still stored, and it shows the same text as status 4.
    view->setLoadStatus(5);
    EXPECT_EQ(view->loadStatus(), 5);
    EXPECT_EQ(view->statusLable()->text(), "登录后可查看更多内容");
}

TEST_F(KXComStatusViewTest, TablesWithoutTheKeysShowTheBuiltInTexts) {
    // A table without the status keys falls back to the built-in texts.
    use_strings_table({{"unrelated", "x"}});
    auto view = View::make<KXComStatusView>(Rect(0, 0, 375, 50));
    EXPECT_EQ(view->statusLable()->text(), "上拉可以加载更多");
    // No pictures in this bundle: the arrow is simply empty.
    EXPECT_FALSE(view->indicateImageView()->image());
    use_strings_table({{"kx_com_pullUp_refresh", "往上拉"}});
    view->setLoadStatus(0);
    EXPECT_EQ(view->statusLable()->text(), "往上拉");
}

TEST_F(KXComStatusViewTest, ArrowTurnsByQuarterTurns) {
    auto arrow = View::make<KXComArrowView>(Rect(0, 0, 15, 35));
    // n counts quarter turns, wrapped to one full turn with its sign kept: 6 quarters give π, the
    // same as 2, and -6 give -π.
    const std::pair<int, double> turns[] = {{2, M_PI}, {-2, -M_PI}, {6, M_PI}, {-6, -M_PI}, {0, 0}};
    for (const auto& [n, angle] : turns) {
        arrow->setRotation_animated(n, false);
        EXPECT_DOUBLE_EQ(arrow->rotation(), angle) << n;
    }
    // An animated turn leaves the rotation unchanged at first and reaches π/2 after 0.2 s.
    arrow->setRotation_animated(1, true);
    EXPECT_DOUBLE_EQ(arrow->rotation(), 0);
    driver().advance(0.2);
    EXPECT_DOUBLE_EQ(arrow->rotation(), M_PI / 2);
}

}  // namespace
}  // namespace lx::test
