/*
 * Tests the shared progress overlay shown over a window. A masked spinner covers the whole window,
 * dims it, swallows taps and has no timer, so it stays until dismissed. Info and error messages
 * show text alone, let taps through and end on their own timer, and each show replaces the one
 * before along with its timer. Calls made on other threads are posted and run only when the driver
 * drains, and a repeated show puts the overlay back on top of the window's subviews.
 */
#include <thread>

#include <gtest/gtest.h>

#include "platform/host/Driver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/support/UiTest.h"

namespace lx {
namespace {

class ProgressHUDTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The button spans x 100 to 275 and y 300 to 360, so each tap at (150, 330) lands on it
        // unless the overlay takes the touch; taps counts only the touches that got through.
        button = View::make<Button>(Rect(100, 300, 175, 60));
        button->set_title("below");
        button->add_action(ControlEventTouchUpInside, [this](Control&) { ++taps; });
        window().add_subview(button);
    }
    void TearDown() override {
        // The overlay is shared across tests, so dismissing it here keeps one test's overlay or
        // timer from reaching the next.
        ProgressHUD::dismiss();
        UiTest::TearDown();
    }

    std::shared_ptr<ProgressHUD> hud() { return ProgressHUD::shared_view(); }
    // True while the shared overlay is still attached to this test's window; after a dismiss it
    // leaves only once settle has run.
    bool in_window() { return hud()->superview() == window_ref(); }

    std::shared_ptr<Button> button;
    int taps = 0;
};

TEST_F(ProgressHUDTest, MaskedSpinnerDimsBlocksTouchesAndStaysUntilDismissed) {
    ProgressHUD::show("加载中", ProgressHUDMask::Black);
    settle();
    ASSERT_TRUE(ProgressHUD::is_visible());
    EXPECT_EQ(hud()->kind(), ProgressHUD::Kind::Spinner);
    EXPECT_EQ(hud()->frame(), window().bounds());
    EXPECT_EQ(hud()->background_color(), Color::black().with_alpha(ProgressHUD::kMaskAlpha));
    EXPECT_TRUE(hud()->spinner()->is_animating());
    EXPECT_FALSE(hud()->spinner()->is_hidden());
    EXPECT_EQ(driver().find_text("加载中"), hud()->status_label());
    // The status sits inside the box, below the spinner.
    const Rect box = hud()->box_rect();
    EXPECT_TRUE(box.contains(hud()->spinner()->frame().center()));
    EXPECT_TRUE(box.contains(hud()->status_label()->frame().center()));
    EXPECT_GT(hud()->status_label()->frame().min_y(), hud()->spinner()->frame().max_y());

    // The black mask covers the whole window, so this tap never reaches the button below.
    driver().tap_at({150, 330});
    EXPECT_EQ(taps, 0);
    driver().advance(30);
    EXPECT_TRUE(ProgressHUD::is_visible());

    // is_visible turns false as soon as dismiss is called, but the view leaves the window only
    // after the next settle.
    ProgressHUD::dismiss();
    EXPECT_FALSE(ProgressHUD::is_visible());
    settle();
    EXPECT_FALSE(in_window());
    EXPECT_FALSE(hud()->spinner()->is_animating());
    driver().tap_at({150, 330});
    EXPECT_EQ(taps, 1);
}

TEST_F(ProgressHUDTest, InfoShowsTextOnlyForItsDurationAndLetsTouchesThrough) {
    ProgressHUD::showInfo_duration("复制成功", 1);
    settle();
    ASSERT_TRUE(ProgressHUD::is_visible());
    EXPECT_EQ(hud()->kind(), ProgressHUD::Kind::Info);
    EXPECT_TRUE(hud()->spinner()->is_hidden());
    EXPECT_EQ(hud()->status_label()->text(), "复制成功");
    EXPECT_TRUE(hud()->background_color().is_clear());
    driver().tap_at({150, 330});
    EXPECT_EQ(taps, 1);

    // With a duration of 1: still showing at 0.8 seconds, gone at 1.1.
    driver().advance(0.8);
    EXPECT_TRUE(ProgressHUD::is_visible());
    driver().advance(0.3);
    EXPECT_FALSE(ProgressHUD::is_visible());
    settle();
    EXPECT_FALSE(in_window());
}

TEST_F(ProgressHUDTest, EachShowReplacesTheLastAndItsTimer) {
    ProgressHUD::showInfo_duration("第一条", 1);
    driver().advance(0.6);
    // Shown at 0.6 with its own 1-second timer, so it outlives the first message's end at 1.0 and
    // goes at 1.6, between the checks at 1.2 and 1.7.
    ProgressHUD::showInfo_duration("第二条", 1);
    EXPECT_EQ(hud()->status_label()->text(), "第二条");
    driver().advance(0.6);  // past the first message's end
    EXPECT_TRUE(ProgressHUD::is_visible());
    driver().advance(0.5);
    EXPECT_FALSE(ProgressHUD::is_visible());

    // A spinner shown over a timed message is not ended by that message's timer.
    ProgressHUD::show_error("网络错误");
    EXPECT_EQ(hud()->kind(), ProgressHUD::Kind::Error);
    EXPECT_TRUE(hud()->spinner()->is_hidden());
    ProgressHUD::show("加载中");
    // Well past the error's own end, which would have hidden the overlay had its timer survived
    // the spinner.
    driver().advance(ProgressHUD::kErrorDuration + 1);
    EXPECT_TRUE(ProgressHUD::is_visible());
    EXPECT_EQ(hud()->kind(), ProgressHUD::Kind::Spinner);
    // Without a mask the spinner lets touches through.
    driver().tap_at({150, 330});
    EXPECT_EQ(taps, 1);
}

TEST_F(ProgressHUDTest, ErrorEndsAfterItsDuration) {
    ProgressHUD::show_error("暂无数据");
    EXPECT_EQ(driver().find_text("暂无数据"), hud()->status_label());
    driver().advance(ProgressHUD::kErrorDuration - 0.1);
    EXPECT_TRUE(ProgressHUD::is_visible());
    driver().advance(0.2);
    EXPECT_FALSE(ProgressHUD::is_visible());
}

TEST_F(ProgressHUDTest, CallsFromOtherThreadsRunOnTheMainThread) {
    std::thread worker([] { ProgressHUD::showInfo_duration("发布成功", 1); });
    worker.join();
    EXPECT_FALSE(ProgressHUD::is_visible());  // posted, not yet run
    driver().drain();
    EXPECT_TRUE(ProgressHUD::is_visible());
    std::thread([] { ProgressHUD::dismiss(); }).join();
    driver().drain();
    EXPECT_FALSE(ProgressHUD::is_visible());
}

TEST_F(ProgressHUDTest, StaysAboveViewsAddedLater) {
    // The second show, made after a view was added above the overlay, must lift the overlay back
    // to the top.
    ProgressHUD::show("加载中", ProgressHUDMask::Clear);
    window().add_subview(View::make(Rect(0, 0, 375, 100)));
    ProgressHUD::show("加载中", ProgressHUDMask::Clear);
    EXPECT_EQ(window().subviews().back(), hud());
}

}  // namespace
}  // namespace lx
