/*
 * Checks that a HUD shown over a view becomes its only subview, fills its bounds and keeps its
 * label, until hidden.
 */
#include <gtest/gtest.h>

#include "services/community/CommunityHUD.h"

namespace {

TEST(CommunityHUDTest, CoversItsViewUntilHidden) {
    auto screen = lx::View::make<lx::View>(lx::Rect(0, 0, 320, 480));
    auto hud = CommunityHUD::showHUDAddedTo_animated(screen, false);
    hud->setLabelText("登录中...");
    ASSERT_EQ(screen->subviews().size(), 1u);
    EXPECT_EQ(hud->frame(), screen->bounds());
    EXPECT_EQ(hud->labelText(), "登录中...");
    EXPECT_TRUE(CommunityHUD::hideHUDForView_animated(screen, false));
    EXPECT_TRUE(screen->subviews().empty());
    // Once removed, no HUD is left on the view, so a second hide answers false.
    EXPECT_FALSE(CommunityHUD::hideHUDForView_animated(screen, false));
}

}  // namespace
