/*
 * Checks how the shared keyboard reacts as text inputs gain and lose first-responder status, by
 * watching the notifications it posts. SetUp registers one observer for each of the four keyboard
 * notifications, and each observer appends the notification's name with its begin and end frames
 * to `heard`. It then puts a text field in the window. TearDown resigns any remaining first
 * responder before it removes the observer tokens. That leaves the shared keyboard hidden for the
 * next test, and the observers, which capture `this`, are gone before the fixture is destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

class KeyboardTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (const char* name : {Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
                                 Keyboard::kWillHideNotification, Keyboard::kDidHideNotification}) {
            tokens_.push_back(NotificationCenter::default_center().add_observer(
                name, [this](const Notification& n) {
                    // Keyboard::frame reads a rect out of user_info by key. A missing key gives an
                    // empty Rect (see EachDeviceHasItsHeight).
                    heard.push_back({n.name, Keyboard::frame(n.user_info, Keyboard::kFrameBeginKey),
                                     Keyboard::frame(n.user_info, Keyboard::kFrameEndKey)});
                }));
        }
        field = View::make<TextField>(Rect(10, 100, 200, 30));
        window().add_subview(field);
    }
    void TearDown() override {
        if (auto responder = View::first_responder())
            responder->resign_first_responder();
        for (auto token : tokens_)
            NotificationCenter::default_center().remove_observer(token);
        UiTest::TearDown();
    }
    // Keeps only the names, so a test can compare the order of notifications without their frames.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& h : heard)
            out.push_back(h.name);
        return out;
    }

    struct Heard {
        std::string name;
        Rect begin;
        Rect end;
    };
    std::vector<Heard> heard;
    std::shared_ptr<TextField> field;

private:
    // One token per registered observer; TearDown needs them all to unregister.
    std::vector<NotificationCenter::Token> tokens_;
};

TEST_F(KeyboardTest, FocusShowsTheKeyboardMovingTheFocusKeepsItAndResigningHidesIt) {
    ASSERT_TRUE(field->become_first_responder());
    EXPECT_EQ(names(), (std::vector<std::string>{Keyboard::kWillShowNotification,
                                                 Keyboard::kDidShowNotification}));
    // The keyboard starts just below the 667-point-high screen, at y 667, and ends raised by its
    // own 258 points, at y 409.
    EXPECT_EQ(heard[0].begin, Rect(0, 667, 375, 258));
    EXPECT_EQ(heard[0].end, Rect(0, 667 - 258, 375, 258));
    EXPECT_TRUE(Keyboard::shared().is_shown());
    // The system keyboard only takes its room: nothing covers the screen there.
    EXPECT_EQ(Keyboard::shared().container()->frame().height(), 0);

    auto other = View::make<TextView>(Rect(0, 200, 375, 100));
    window().add_subview(other);
    heard.clear();
    // Moving the focus to another input while the keyboard is up posts show notifications again,
    // with no hide in between.
    ASSERT_TRUE(driver().tap(other));
    EXPECT_EQ(names(), (std::vector<std::string>{Keyboard::kWillShowNotification,
                                                 Keyboard::kDidShowNotification}));

    heard.clear();
    other->resign_first_responder();
    EXPECT_EQ(names(), (std::vector<std::string>{Keyboard::kWillHideNotification,
                                                 Keyboard::kDidHideNotification}));
    // On hiding, the end frame drops back below the screen.
    EXPECT_EQ(heard[0].end, Rect(0, 667, 375, 258));
    EXPECT_FALSE(Keyboard::shared().is_shown());
    // Once hidden, the container is taken out of the view hierarchy.
    EXPECT_FALSE(Keyboard::shared().container()->superview());
}

TEST_F(KeyboardTest, AnInputViewTakesTheKeyboardsPlaceAndTheAccessoryRidesOnTop) {
    auto bar = View::make(Rect(0, 0, 10, 45));
    auto keys = View::make(Rect(0, 0, 10, 216));
    // Keys that grow with their container keep the height they ask for.
    keys->set_autoresizing_mask(AutoresizingFlexibleHeight);
    field->set_input_accessory_view(bar);
    ASSERT_TRUE(field->become_first_responder());
    // The accessory adds its 45 points on top of the 258-point keyboard: height 303, y 667 - 303 =
    // 364.
    EXPECT_EQ(heard.back().end, Rect(0, 667 - 45 - 258, 375, 45 + 258));
    // Converting to nullptr gives window coordinates. The 10-point-wide bar is stretched to the
    // full 375 width and sits just above the keys.
    EXPECT_EQ(bar->convert_rect_to(bar->bounds(), nullptr), Rect(0, 667 - 45 - 258, 375, 45));

    // The swap: set the input view, give up the focus and take it again. The text stays.
    TextInput::insert_text("灵犀");
    field->set_input_view(keys);
    heard.clear();
    field->resign_first_responder();
    field->become_first_responder();
    // A new input view only takes effect on the next focus, so the full hide-then-show sequence is
    // expected.
    EXPECT_EQ(names(), (std::vector<std::string>{
                           Keyboard::kWillHideNotification, Keyboard::kDidHideNotification,
                           Keyboard::kWillShowNotification, Keyboard::kDidShowNotification}));
    // 261 is the 216-point input view plus the 45-point accessory, so y = 667 - 261 = 406.
    EXPECT_EQ(heard.back().end, Rect(0, 667 - 261, 375, 261));
    settle();
    // After settling, the input view keeps its asked-for 216 points, is stretched to 375 wide, and
    // rests on the bottom edge at y 451.
    EXPECT_EQ(keys->convert_rect_to(keys->bounds(), nullptr), Rect(0, 667 - 216, 375, 216));
    EXPECT_TRUE(driver().is_visible(*keys));
    EXPECT_EQ(field->text(), "灵犀");
    EXPECT_TRUE(field->is_editing());
}

TEST_F(KeyboardTest, AnInputFocusedOffTheWindowGetsItsKeyboardWhenItJoins) {
    auto screen = View::make(window().bounds());
    auto text = View::make<TextView>(Rect(0, 0, 100, 100));
    screen->add_subview(text);
    ASSERT_TRUE(text->become_first_responder());
    // An input that is not in the window can take focus without any keyboard notification.
    EXPECT_TRUE(heard.empty());
    window().add_subview(screen);
    // Adding its ancestor to the window brings the keyboard up.
    EXPECT_EQ(names().front(), Keyboard::kWillShowNotification);
    EXPECT_TRUE(Keyboard::shared().is_shown());
    // Leaving the window takes the focus and the keyboard with it.
    screen->remove_from_superview();
    EXPECT_FALSE(Keyboard::shared().is_shown());
}

TEST_F(KeyboardTest, EachDeviceHasItsHeight) {
    EXPECT_EQ(Keyboard::height(Device::phone()), 258);
    EXPECT_EQ(Keyboard::height(Device::phone_small()), 253);
    EXPECT_EQ(Keyboard::height(Device::tablet()), 313);
    // The small phone is 320 wide and 568 high, so its keyboard is shown at y 568 - 253 = 315.
    EXPECT_EQ(Keyboard::shown_frame(Device::phone_small()), Rect(0, 568 - 253, 320, 253));
    EXPECT_EQ(Keyboard::frame(nlohmann::json::object(), Keyboard::kFrameEndKey), Rect());
}

}  // namespace
}  // namespace lx::test
