/*
 * Checks that the horizontal navigation controller wants landscape-right only, no autorotation and
 * a hidden status bar. Presented over a base navigation controller, it must hide the status bar
 * and still push and show pages.
 */
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/app/AppUiTest.h"
#include "toolkit/WBaseHorzNavigationController.h"
#include "toolkit/WBaseNavigationController.h"

namespace {

using WBaseHorzNavigationControllerTest = AppUiTest;

TEST_F(WBaseHorzNavigationControllerTest, AsksForLandscapeRightOnlyAndHidesTheStatusBar) {
    auto root = std::make_shared<WBaseNavigationController>(lx::ViewController::make());
    window().set_root_view_controller(root);
    settle();
    // The status bar is shown first, so the later check proves the presentation hid it.
    application().set_status_bar_hidden(false);

    auto page = lx::ViewController::make();
    auto horizontal = std::make_shared<WBaseHorzNavigationController>(page);
    EXPECT_TRUE(horizontal->prefers_status_bar_hidden());
    EXPECT_EQ(horizontal->supported_interface_orientations(),
              lx::InterfaceOrientationMaskLandscapeRight);
    EXPECT_EQ(horizontal->preferred_interface_orientation_for_presentation(),
              lx::InterfaceOrientation::LandscapeRight);
    EXPECT_FALSE(horizontal->should_autorotate());
    EXPECT_FALSE(horizontal->is_portrait_only());

    ASSERT_TRUE(root->present(horizontal, false));
    settle();
    EXPECT_TRUE(application().is_status_bar_hidden());
    EXPECT_EQ(horizontal->top_view_controller(), page);
    auto next = lx::ViewController::make();
    // Pushing after the presentation checks that the stack still works with animations off.
    horizontal->push(next, false);
    settle();
    EXPECT_EQ(horizontal->top_view_controller(), next);
}

}  // namespace
