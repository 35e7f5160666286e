/*
 * Tests the tab page's setup, which takes a frame, turns interaction back on and holds its owner
 * weakly, and its redraw, which clears the mark only while the page is not hidden.
 */
#include <gtest/gtest.h>

#include "platform/ui/ViewController.h"
#include "toolkit/WBaseTabView.h"

namespace {

using lx::Rect;

TEST(WBaseTabViewTest, SetUpKeepsTheOwnerWeaklyAndTakesTheFrame) {
    auto screen = std::make_shared<lx::ViewController>();
    auto page = lx::View::make<WBaseTabView>();
    page->set_user_interaction_enabled(false);
    page->setupView_frame(screen, Rect(0, 44, 375, 500));
    EXPECT_EQ(page->frame(), Rect(0, 44, 375, 500));
    EXPECT_TRUE(page->is_user_interaction_enabled());
    EXPECT_EQ(page->parent_vc.lock(), screen);
    // Dropping the last strong reference must leave the page's link expired.
    screen.reset();
    EXPECT_TRUE(page->parent_vc.expired());
}

TEST(WBaseTabViewTest, RedrawClearsTheMarkOnlyWhenShown) {
    auto page = lx::View::make<WBaseTabView>();
    page->need_redraw = true;
    page->set_hidden(true);
    page->redraw_view();
    EXPECT_TRUE(page->need_redraw);
    page->set_hidden(false);
    page->redraw_view();
    EXPECT_FALSE(page->need_redraw);
}

}  // namespace
