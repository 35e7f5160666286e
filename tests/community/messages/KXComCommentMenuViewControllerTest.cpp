/*
 * Checks the two-tab comment screen: once laid out under the navigation bar, its tab strip keeps
 * the fixed strip height and the view's full width, and tapping a tab title swaps which list's
 * view is attached to the screen.
 */
#include "community/messages/KXComCommentMenuViewController.h"

#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/messages/KXComCommentTableViewController.h"
#include "tests/community/messages/KXComMessagesTest.h"

namespace lx::test {
namespace {

class KXComCommentMenuViewControllerTest : public KXComMessagesTest {};

// The screen is made at the window's height and then settles under the navigation bar.
TEST_F(KXComCommentMenuViewControllerTest, TheTabStripKeepsItsHeightUnderTheBarAndItsTabsAnswer) {
    new_account("玩家甲");
    auto menu = ViewController::make<KXComCommentMenuViewController>();
    show(menu);
    settle();
    const Rect strip = menu->menuView()->frame();
    EXPECT_EQ(strip.height(), KXComCommentMenuViewController::kStripHeight);
    EXPECT_EQ(strip.width(), menu->view()->bounds().width());

    // Tapping the second title selects index 1, and only the selected list's view stays in the
    // screen's hierarchy.
    ASSERT_TRUE(driver().tap_text("发出的评论"));
    settle();
    EXPECT_EQ(menu->menuView()->currentIndex(), 1);
    EXPECT_EQ(menu->list(1)->view()->superview(), menu->view());
    EXPECT_FALSE(menu->list(0)->view()->superview());
    ASSERT_TRUE(driver().tap_text("收到的评论"));
    settle();
    EXPECT_EQ(menu->list(0)->view()->superview(), menu->view());
}

}  // namespace
}  // namespace lx::test
