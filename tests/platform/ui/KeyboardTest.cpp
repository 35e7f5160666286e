#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/support/UiHarness.h"

namespace lx {
namespace {

struct KeyboardTest : ::testing::Test {
    KeyboardTest() {
        for (const char* name : {Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
                                 Keyboard::kWillHideNotification, Keyboard::kDidHideNotification})
            tokens.push_back(NotificationCenter::default_center().add_observer(
                name, [this](const Notification& n) {
                    posted.push_back(n.name);
                    ends.push_back(Keyboard::frame(n.user_info, Keyboard::kFrameEndKey));
                }));
    }
    ~KeyboardTest() override {
        for (auto token : tokens)
            NotificationCenter::default_center().remove_observer(token);
    }

    test::UiHarness ui;
    std::vector<NotificationCenter::Token> tokens;
    std::vector<std::string> posted;
    std::vector<Rect> ends;
};

TEST_F(KeyboardTest, ShowsWhileATextInputHasTheFocus) {
    auto text_view = View::make<TextView>(Rect(0, 100, 375, 100));
    auto field = View::make<TextField>(Rect(0, 300, 375, 40));
    ui.window().add_subview(text_view);
    ui.window().add_subview(field);
    ui.driver().tap(text_view);
    EXPECT_EQ(posted, (std::vector<std::string>{Keyboard::kWillShowNotification,
                                                Keyboard::kDidShowNotification}));
    EXPECT_EQ(ends.front(), Rect(0, 667 - 258, 375, 258));
    // Moving the focus to another input shows the keyboard again, without hiding it.
    ui.driver().tap(field);
    EXPECT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[2], Keyboard::kWillShowNotification);
    field->resign_first_responder();
    ui.driver().drain();
    EXPECT_EQ(posted.size(), 6u);
    EXPECT_EQ(posted[4], Keyboard::kWillHideNotification);
    EXPECT_EQ(ends[4], Rect(0, 667, 375, 258));
    // Nothing changes: nothing is posted.
    ui.driver().drain();
    EXPECT_EQ(posted.size(), 6u);
    EXPECT_FALSE(ui.driver().keyboard().is_shown());
}

TEST_F(KeyboardTest, EachDeviceHasItsHeight) {
    EXPECT_EQ(Keyboard::height(Device::phone()), 258);
    EXPECT_EQ(Keyboard::height(Device::phone_small()), 253);
    EXPECT_EQ(Keyboard::height(Device::tablet()), 313);
    EXPECT_EQ(Keyboard::shown_frame(Device::phone_small()), Rect(0, 568 - 253, 320, 253));
    EXPECT_EQ(Keyboard::frame(nlohmann::json::object(), Keyboard::kFrameEndKey), Rect());
}

}  // namespace
}  // namespace lx
