/*
 * Runs without the UiTest fixture, on windows it makes itself. A view nested in a detached holder
 * has no window and no move call until the holder joins a window. Detaching the holder clears the
 * view's window, and the view's changes then no longer mark that window for redraw. A second test
 * sends raw Touch values and expects a button to highlight on Began and fire on Ended.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

namespace lx {
namespace {

class MoveRecorder : public View {
public:
    using View::View;
    int moves = 0;

protected:
    // Counts each change of window, attaching and detaching alike, so the test reads 1 and then 2.
    void did_move_to_window() override { ++moves; }
};

TEST(WindowViewsTest, ViewsFindTheirWindowAndMarkItForRedraw) {
    auto window = View::make<Window>(Rect(0, 0, 320, 480));
    auto holder = View::make(Rect(0, 0, 100, 100));
    auto view = View::make<MoveRecorder>(Rect(0, 0, 10, 10));
    holder->add_subview(view);
    EXPECT_EQ(view->window(), nullptr);
    EXPECT_EQ(view->moves, 0);

    window->add_subview(holder);
    EXPECT_EQ(view->window(), window);
    EXPECT_EQ(view->moves, 1);

    window->clear_needs_redraw();
    view->set_background_color(Color::red());
    EXPECT_TRUE(window->needs_redraw());

    holder->remove_from_superview();
    EXPECT_EQ(view->window(), nullptr);
    EXPECT_EQ(view->moves, 2);
    window->clear_needs_redraw();
    // Once detached, the view's change must not reach its former window.
    view->set_alpha(0.5);
    EXPECT_FALSE(window->needs_redraw());
}

TEST(WindowViewsTest, TheWindowRoutesTouchesToItsViews) {
    auto window = View::make<Window>(Rect(0, 0, 320, 480));
    auto button = View::make<Button>(Rect(20, 20, 100, 44));
    int taps = 0;
    button->add_action(ControlEventTouchUpInside, [&](Control&) { ++taps; });
    window->add_subview(button);
    // (50, 40) lies inside the button's frame of x 20 to 120 and y 20 to 64.
    window->send_touch(Touch{TouchPhase::Began, {50, 40}, 0, {}});
    EXPECT_TRUE(button->is_highlighted());
    window->send_touch(Touch{TouchPhase::Ended, {50, 40}, 0.1, {}});
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace lx
