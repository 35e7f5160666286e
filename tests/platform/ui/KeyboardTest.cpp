#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NotificationCenter.h"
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
        Keyboard::shared().set_system_keyboard_height(Keyboard::kPhoneKeyboardHeight);
        for (const char* name : {Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
                                 Keyboard::kWillHideNotification, Keyboard::kDidHideNotification}) {
            tokens_.push_back(NotificationCenter::default_center().add_observer(
                name, [this](const Notification& n) {
                    heard.push_back({n.name, Keyboard::begin_frame(n), Keyboard::end_frame(n)});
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
        Keyboard::shared().set_system_keyboard_height(0);
        UiTest::TearDown();
    }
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
    std::vector<NotificationCenter::Token> tokens_;
};

TEST_F(KeyboardTest, FocusShowsTheKeyboardAtTheBottomAndResigningHidesIt) {
    const double h = window().bounds().height();
    const double w = window().bounds().width();
    ASSERT_TRUE(field->become_first_responder());
    EXPECT_EQ(names(), (std::vector<std::string>{Keyboard::kWillShowNotification,
                                                 Keyboard::kDidShowNotification}));
    EXPECT_EQ(heard[0].begin, Rect(0, h, w, 216));
    EXPECT_EQ(heard[0].end, Rect(0, h - 216, w, 216));
    EXPECT_TRUE(Keyboard::shared().is_visible());
    EXPECT_EQ(Keyboard::shared().frame(), Rect(0, h - 216, w, 216));

    heard.clear();
    field->resign_first_responder();
    EXPECT_EQ(names(), (std::vector<std::string>{Keyboard::kWillHideNotification,
                                                 Keyboard::kDidHideNotification}));
    EXPECT_EQ(heard[0].end, Rect(0, h, w, 216));
    EXPECT_FALSE(Keyboard::shared().is_visible());
    EXPECT_FALSE(Keyboard::shared().container()->superview());
}

TEST_F(KeyboardTest, AnInputViewTakesTheKeyboardsPlaceAndTheAccessoryRidesOnTop) {
    const double h = window().bounds().height();
    auto bar = View::make(Rect(0, 0, 10, 45));
    auto keys = View::make(Rect(0, 0, 10, 250));
    field->set_input_accessory_view(bar);
    ASSERT_TRUE(field->become_first_responder());
    EXPECT_EQ(heard.back().end.height(), 45 + 216);
    EXPECT_EQ(bar->convert_rect_to(bar->bounds(), nullptr),
              Rect(0, h - 261, window().bounds().width(), 45));

    // The swap: set the input view, give up the focus and take it again. The text stays.
    TextInput::insert_text("灵犀");
    field->set_input_view(keys);
    heard.clear();
    field->resign_first_responder();
    field->become_first_responder();
    EXPECT_EQ(names(), (std::vector<std::string>{
                           Keyboard::kWillHideNotification, Keyboard::kDidHideNotification,
                           Keyboard::kWillShowNotification, Keyboard::kDidShowNotification}));
    EXPECT_EQ(heard.back().end, Rect(0, h - 295, window().bounds().width(), 295));
    EXPECT_EQ(keys->convert_rect_to(keys->bounds(), nullptr).y(), h - 250);
    EXPECT_TRUE(driver().is_visible(*keys));
    EXPECT_EQ(field->text(), "灵犀");
    EXPECT_TRUE(field->is_editing());
}

TEST_F(KeyboardTest, AnInputFocusedOffTheWindowGetsItsKeyboardWhenItJoins) {
    auto screen = View::make(window().bounds());
    auto text = View::make<TextView>(Rect(0, 0, 100, 100));
    screen->add_subview(text);
    ASSERT_TRUE(text->become_first_responder());
    EXPECT_TRUE(heard.empty());
    window().add_subview(screen);
    EXPECT_EQ(names().front(), Keyboard::kWillShowNotification);
    EXPECT_TRUE(Keyboard::shared().is_visible());
    // Leaving the window takes the focus and the keyboard with it.
    screen->remove_from_superview();
    EXPECT_FALSE(Keyboard::shared().is_visible());
}

TEST_F(KeyboardTest, ByDefaultTheSystemKeyboardTakesNoRoom) {
    Keyboard::shared().set_system_keyboard_height(0);
    ASSERT_TRUE(field->become_first_responder());
    EXPECT_EQ(heard.back().end, Rect(0, window().bounds().height(), window().bounds().width(), 0));
}

}  // namespace
}  // namespace lx::test
