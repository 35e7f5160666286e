/*
 * Checks the two-item tab control's layout and taps. Each button takes half the control's width, a
 * selection mark and a bottom line sit on the bottom edge, and both notice dots start hidden.
 * Tapping an item slides the mark under it, colours its title and reports its index through
 * SelectedIndex, even when that item is already selected.
 */
#include <vector>

#include <gtest/gtest.h>

#include "community/foundation/KXComTools.h"
#include "community/messages/KXComMenuControlView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComMenuControlViewTest = KXComUiTest;

TEST_F(KXComMenuControlViewTest, StartsOnTheLeftItemWithHiddenDots) {
    auto menu = View::make<KXComMenuControlView>(Rect(0, 100, 320, 44));
    window().add_subview(menu);
    EXPECT_EQ(menu->leftButton()->current_title(), "我的评论");
    EXPECT_EQ(menu->rightButton()->current_title(), "评论我的");
    // In a 320 by 44 control, each button is 160 wide and 39 tall and starts 2 points down. The
    // 5-point mark fills y 39 to 44, and the half-point line fills 43.5 to 44.
    EXPECT_EQ(menu->leftButton()->frame(), Rect(0, 2, 160, 39));
    EXPECT_EQ(menu->rightButton()->frame(), Rect(160, 2, 160, 39));
    EXPECT_EQ(menu->bottomLineView()->frame(), Rect(0, 43.5, 320, 0.5));
    EXPECT_EQ(menu->scrollImageView()->frame(), Rect(0, 39, 160, 5));
    EXPECT_TRUE(menu->scrollImageView()->image());
    EXPECT_EQ(menu->leftButton()->current_title_color(), KXComTools::colorWithHexString("#4A90E2"));
    EXPECT_EQ(menu->rightButton()->current_title_color(), Color::black());
    for (const auto& dot : {menu->leftNotiView(), menu->rightNoticeView()}) {
        EXPECT_TRUE(dot->is_hidden());
        // Both dots share one frame, and a corner radius of half their 8.6 side, 4.3, makes them
        // circles.
        EXPECT_EQ(dot->frame(), Rect(130, 4.3, 8.6, 8.6));
        EXPECT_EQ(dot->corner_radius(), 4.3);
    }
}

TEST_F(KXComMenuControlViewTest, ATapSlidesTheMarkAndReportsTheItem) {
    auto menu = View::make<KXComMenuControlView>(Rect(0, 100, 320, 44));
    window().add_subview(menu);
    std::vector<int> selected;
    menu->SelectedIndex = [&](int index) { selected.push_back(index); };

    ASSERT_TRUE(driver().tap(menu->rightButton()));
    settle();
    EXPECT_EQ(menu->scrollImageView()->frame(), Rect(160, 39, 160, 5));
    EXPECT_EQ(menu->rightButton()->current_title_color(),
              KXComTools::colorWithHexString("#4A90E2"));
    EXPECT_EQ(menu->leftButton()->current_title_color(), Color::black());
    // The item already selected reports again.
    ASSERT_TRUE(driver().tap(menu->rightButton()));
    ASSERT_TRUE(driver().tap(menu->leftButton()));
    settle();
    EXPECT_EQ(menu->scrollImageView()->frame().x(), 0);
    EXPECT_EQ(selected, (std::vector<int>{1, 1, 0}));
}

TEST_F(KXComMenuControlViewTest, HeightsKeepTheMarkAndLineOnTheBottomEdge) {
    auto menu = View::make<KXComMenuControlView>(Rect(0, 100, 320, 44));
    window().add_subview(menu);
    // Selects the right item directly, without a tap, so the resized mark stays under it at x 160.
    menu->clikOnRightButton(*menu->rightButton());
    menu->setScrollImageHeight(3);
    menu->setBottomLineHeight(2);
    EXPECT_EQ(menu->scrollImageHeight(), 3);
    EXPECT_EQ(menu->bottomLineHeight(), 2);
    // Each item's y is the control height minus its own height: 44 - 3 = 41 for the mark and 44 -
    // 2 = 42 for the line.
    EXPECT_EQ(menu->scrollImageView()->frame(), Rect(160, 41, 160, 3));
    EXPECT_EQ(menu->bottomLineView()->frame(), Rect(0, 42, 320, 2));
    // A wider control shares the width between the two items.
    menu->set_frame(Rect(0, 100, 400, 44));
    EXPECT_EQ(menu->leftButton()->frame(), Rect(0, 2, 200, 39));
    EXPECT_EQ(menu->rightButton()->frame(), Rect(200, 2, 200, 39));
    EXPECT_EQ(menu->bottomLineView()->frame().width(), 400);
}

}  // namespace
}  // namespace lx::test
