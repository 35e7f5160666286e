/*
 * Checks the window's behaviour through the UiTest fixture's shared window, driver and
 * application. It covers a root view controller's view filling the window and following its frame,
 * and views added straight to the window staying above a replaced root. It also checks that making
 * another window key takes key status from the fixture's window, that taps reach a view by
 * position or by its text, and that a subview's change or removal marks the window for redraw.
 */
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

class WindowTest : public UiTest {};

TEST_F(WindowTest, RootViewFillsTheWindowAndFollowsItsSize) {
    auto root = ViewController::make<ViewController>();
    window().set_root_view_controller(root);
    EXPECT_EQ(window().root_view_controller(), root);
    // The fixture's window is expected to start at 375 x 667, so the root view takes that whole
    // frame at origin zero.
    EXPECT_EQ(root->view()->frame(), Rect(0, 0, 375, 667));
    window().set_frame({0, 0, 320, 568});
    EXPECT_EQ(root->view()->frame(), Rect(0, 0, 320, 568));
}

TEST_F(WindowTest, ViewsAddedOnTopStayAboveANewRoot) {
    auto banner = View::make<Label>(Rect(0, 0, 375, 20));
    banner->set_text("横幅");
    window().set_root_view_controller(ViewController::make<ViewController>());
    window().add_subview(banner);
    // A count of 2 with the banner last means the old root's view was taken out and the new one
    // put below the banner, which stays on top.
    window().set_root_view_controller(ViewController::make<ViewController>());
    EXPECT_EQ(window().subviews().size(), 2u);
    EXPECT_EQ(window().subviews().back(), banner);
    EXPECT_EQ(driver().find_text("横幅"), banner);
}

TEST_F(WindowTest, OnlyOneWindowIsKey) {
    EXPECT_TRUE(window().is_key());
    EXPECT_EQ(application().key_window(), window_ref());
    auto other = View::make<Window>(Rect(0, 0, 375, 667));
    other->make_key_and_visible();
    EXPECT_TRUE(other->is_key());
    EXPECT_FALSE(window().is_key());
    EXPECT_EQ(application().key_window(), other);
}

TEST_F(WindowTest, TouchesReachTheViewUnderThem) {
    auto root = ViewController::make<ViewController>();
    window().set_root_view_controller(root);
    auto button = View::make<Button>(Rect(100, 200, 80, 40));
    button->set_title("确定");
    int taps = 0;
    button->add_action(ControlEventTouchUpInside, [&](Control&) { ++taps; });
    root->view()->add_subview(button);
    // (140, 220) lies inside the button's frame of x 100 to 180 and y 200 to 240, so it taps; (10,
    // 10) lands only on the root view and leaves taps at 1.
    driver().tap_at({140, 220});
    driver().tap_at({10, 10});
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(driver().tap_text("确定"));
    EXPECT_EQ(taps, 2);
}

TEST_F(WindowTest, ChangesMarkTheWindowForRedraw) {
    auto label = View::make<Label>(Rect(0, 0, 100, 20));
    window().add_subview(label);
    // Cleared first so the next expectations see only the label's own change.
    window().clear_needs_redraw();
    EXPECT_FALSE(window().needs_redraw());
    label->set_text("变化");
    EXPECT_TRUE(window().needs_redraw());
    window().clear_needs_redraw();
    // Leaving the tree must mark the window again, even with no other change to the label.
    label->remove_from_superview();
    EXPECT_TRUE(window().needs_redraw());
}

}  // namespace
}  // namespace lx::test
