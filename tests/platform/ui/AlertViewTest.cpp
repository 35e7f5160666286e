/*
 * Tests an alert view shown over the key window: cancel at index 0 with the other titles after it,
 * the delegate calls around a tap, the mask that hides and blocks the screen below, side-by-side
 * and stacked button layouts, dismissal by code, being shown again while fading out, and showing
 * with no delegate or no key window. RecordingAlertDelegate logs each callback as text, noting the
 * alert's tag on clicks and whether the alert is in a window when it appears or leaves. make_alert
 * builds every alert with the same title and message, so only the buttons vary between tests.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

using Log = std::vector<std::string>;

class RecordingAlertDelegate : public AlertViewDelegate {
public:
    Log log;

    // The tag goes into the log so the test can see that a tag set on the alert reaches the
    // delegate with the click.
    void alert_view_clicked_button_at_index(AlertView& alert, int index) override {
        log.push_back("clicked " + std::to_string(index) + " tag " + std::to_string(alert.tag()));
    }
    void will_present_alert_view(AlertView& alert) override {
        log.push_back(alert.window() ? "will-present in window" : "will-present");
    }
    void did_present_alert_view(AlertView&) override { log.push_back("did-present"); }
    void alert_view_will_dismiss_with_button_index(AlertView&, int index) override {
        log.push_back("will-dismiss " + std::to_string(index));
    }
    void alert_view_did_dismiss_with_button_index(AlertView& alert, int index) override {
        log.push_back("did-dismiss " + std::to_string(index) +
                      (alert.window() ? " in window" : ""));
    }
};

class AlertViewTest : public UiTest {
protected:
    // Every alert has the title "抱歉" and the message "用户昵称太短了"; later tests find those labels by
    // that text.
    std::shared_ptr<AlertView> make_alert(std::optional<std::string> cancel,
                                          std::vector<std::string> others) {
        return View::make<AlertView>("抱歉", "用户昵称太短了", delegate, std::move(cancel),
                                     std::move(others));
    }

    std::shared_ptr<RecordingAlertDelegate> delegate = std::make_shared<RecordingAlertDelegate>();
};

TEST_F(AlertViewTest, CancelIsButtonZeroAndTheOthersFollow) {
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        int cancel_index;
        int first_other;
        std::vector<std::string> titles;
    };
    // Cancel, when given, is button 0 and the others follow from 1; without cancel the others
    // start at 0 and the cancel index is -1; without others first_other is -1.
    const Case cases[] = {
        {"否", {"是"}, 0, 1, {"否", "是"}},
        {std::nullopt, {"好", "再试"}, -1, 0, {"好", "再试"}},
        {"好", {}, 0, -1, {"好"}},
        {std::nullopt, {}, -1, -1, {}},
    };
    for (const auto& c : cases) {
        auto alert = make_alert(c.cancel, c.others);
        EXPECT_EQ(alert->cancel_button_index(), c.cancel_index);
        EXPECT_EQ(alert->first_other_button_index(), c.first_other);
        ASSERT_EQ(alert->number_of_buttons(), static_cast<int>(c.titles.size()));
        for (size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(alert->button_title_at_index(static_cast<int>(i)), c.titles[i]);
        // Both -1 and one past the last button give an empty title instead of a button.
        EXPECT_EQ(alert->button_title_at_index(-1), "");
        EXPECT_EQ(alert->button_title_at_index(alert->number_of_buttons()), "");
    }
    auto alert = make_alert("否", {"是"});
    // A button added after cancel and one other is appended at index 2, after the existing
    // buttons.
    EXPECT_EQ(alert->add_button_with_title("稍后"), 2);
    EXPECT_EQ(alert->button_title_at_index(2), "稍后");
}

TEST_F(AlertViewTest, TappingAButtonTellsTheDelegateItsIndexAndRemovesTheAlert) {
    auto alert = make_alert("否", {"是"});
    alert->set_tag(10001);
    alert->show();
    EXPECT_TRUE(alert->is_visible());
    // show puts the alert into the window at once, yet the delegate's will-present was logged
    // before that, without "in window".
    EXPECT_EQ(alert->window(), window_ref());
    settle();
    EXPECT_EQ(delegate->log, (Log{"will-present", "did-present"}));
    EXPECT_NE(driver().find_text("用户昵称太短了"), nullptr);

    delegate->log.clear();
    // The tapped title is index 1; the alert stops being visible during the tap, and did-dismiss
    // is only logged once settle ends the fade.
    ASSERT_TRUE(driver().tap_text("是"));
    EXPECT_FALSE(alert->is_visible());
    EXPECT_EQ(delegate->log, (Log{"clicked 1 tag 10001", "will-dismiss 1"}));
    settle();
    EXPECT_EQ(delegate->log, (Log{"clicked 1 tag 10001", "will-dismiss 1", "did-dismiss 1"}));
    EXPECT_EQ(alert->window(), nullptr);
    // The mask went with it.
    EXPECT_TRUE(window().subviews().empty());
}

TEST_F(AlertViewTest, TheMaskKeepsTouchesFromTheScreenBelow) {
    auto below = View::make<Button>(window().bounds());
    below->set_title("下面");
    int taps = 0;
    below->add_action(ControlEventTouchUpInside, [&](Control&) { ++taps; });
    window().add_subview(below);
    // Before any alert, the button's title can be found by the driver.
    ASSERT_NE(driver().find_text("下面"), nullptr);

    auto alert = make_alert("好", {});
    alert->show();
    settle();
    // Once the alert is up, the driver no longer finds the title below, since the mask covers it.
    EXPECT_EQ(driver().find_text("下面"), nullptr) << driver().dump_tree();
    driver().tap_at({10, 10});
    // Taps at opposite corners of the window, away from the centred alert, land on the mask and
    // reach neither the button nor the alert.
    driver().tap_at({window().bounds().width() - 10, window().bounds().height() - 10});
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(alert->is_visible());

    driver().tap_text("好");
    settle();
    driver().tap_at({10, 10});
    // After the alert is dismissed, the same corner tap reaches the button again.
    EXPECT_EQ(taps, 1);
}

TEST_F(AlertViewTest, TwoButtonsSitSideBySideMoreStackWithCancelLast) {
    auto pair = make_alert("否", {"是"});
    pair->show();
    settle();
    auto no = driver().find_text("否");
    auto yes = driver().find_text("是");
    ASSERT_TRUE(no && yes);
    // Two buttons share one row with cancel on the left, and the alert is centred in the window.
    EXPECT_EQ(no->frame().y(), yes->frame().y());
    EXPECT_LT(no->frame().x(), yes->frame().x());
    EXPECT_EQ(pair->frame().center(), window().bounds().center());
    // Dismissed without animation, so the second alert below is the only one shown.
    pair->dismiss_with_clicked_button_index(0, false);

    auto stack = make_alert("取消", {"拍照", "相册"});
    stack->show();
    settle();
    auto camera = driver().find_text("拍照");
    auto album = driver().find_text("相册");
    auto cancel = driver().find_text("取消");
    ASSERT_TRUE(camera && album && cancel);
    // Three buttons stack with the other titles in order and cancel last, its bottom edge on the
    // alert's bottom edge.
    EXPECT_LT(camera->frame().y(), album->frame().y());
    EXPECT_LT(album->frame().y(), cancel->frame().y());
    EXPECT_EQ(cancel->frame().max_y(), stack->bounds().height());
    // The message's label is below the title's and above the buttons.
    auto title = driver().find_text("抱歉");
    auto message = driver().find_text("用户昵称太短了");
    ASSERT_TRUE(title && message);
    // The one-point allowance lets the title's bottom edge overlap the top of the message by less
    // than a point.
    EXPECT_LT(title->frame().max_y(), message->frame().y() + 1);
    EXPECT_LE(message->frame().max_y(), camera->frame().y());
}

TEST_F(AlertViewTest, DismissingByCodeSkipsTheClickAndASecondTapAnswersNothing) {
    auto alert = make_alert("否", {"是"});
    alert->show();
    settle();
    delegate->log.clear();
    // Dismissing by code logs no click, only will-dismiss and did-dismiss.
    alert->dismiss_with_clicked_button_index(0, true);
    // A tap on the fading alert reaches none of its buttons.
    driver().tap_at(alert->convert_rect_to(alert->bounds(), nullptr).center());
    settle();
    EXPECT_EQ(delegate->log, (Log{"will-dismiss 0", "did-dismiss 0"}));
    // A second dismissal of an alert already gone adds nothing to the log.
    alert->dismiss_with_clicked_button_index(1, true);
    EXPECT_EQ(delegate->log.size(), 2u);
}

TEST_F(AlertViewTest, ShownAgainWhileFadingOutItStaysUp) {
    auto alert = make_alert("否", {"是"});
    alert->show();
    settle();
    delegate->log.clear();
    // The fade-out is interrupted by showing again before settle.
    alert->dismiss_with_clicked_button_index(0, true);
    alert->show();
    settle();
    // The first dismissal still reports its end, but leaves the alert shown again in place.
    auto has = [&](const std::string& entry) {
        return std::find(delegate->log.begin(), delegate->log.end(), entry) != delegate->log.end();
    };
    EXPECT_TRUE(has("did-dismiss 0 in window")) << ::testing::PrintToString(delegate->log);
    EXPECT_TRUE(has("did-present"));
    EXPECT_TRUE(alert->is_visible());
    EXPECT_EQ(alert->window(), window_ref());
    // Showing again does not add a second mask: the window holds exactly one mask and the alert.
    EXPECT_EQ(window().subviews().size(), 2u);  // the mask and the alert
    ASSERT_TRUE(driver().tap_text("是"));
    settle();
    EXPECT_EQ(alert->window(), nullptr);
    EXPECT_TRUE(window().subviews().empty());
}

TEST_F(AlertViewTest, AnAlertOutlivesItsDelegateAndNeedsAKeyWindow) {
    auto alert = make_alert("好", {});
    // The test drops its reference to the delegate before showing; the alert must still show, take
    // a tap and remove itself.
    delegate.reset();
    alert->show();
    settle();
    ASSERT_TRUE(driver().tap_text("好"));
    settle();
    EXPECT_EQ(alert->window(), nullptr);

    // With no key window, show leaves the alert not visible.
    Application::shared()->set_key_window(nullptr);
    alert->show();
    EXPECT_FALSE(alert->is_visible());
}

}  // namespace
}  // namespace lx::test
