#include <gtest/gtest.h>

#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "tests/platform/ui/TouchSequence.h"

namespace lx {
namespace {

struct TextViewTest : ::testing::Test {
    TextViewTest() : root(View::make(Rect(0, 0, 320, 480))), touches(*root) {
        view = View::make<TextView>(Rect(10, 10, 200, 100));
        view->add_action(ControlEventEditingChanged,
                         [this](Control&) { changes.push_back(view->text()); });
        root->add_subview(view);
    }
    ~TextViewTest() override { view->resign_first_responder(); }

    std::shared_ptr<View> root;
    std::shared_ptr<TextView> view;
    std::vector<std::string> changes;
    test::TouchSequence touches;
};

TEST_F(TextViewTest, TypingKeepsLineBreaksAndDeletingTakesWholeCharacters) {
    EXPECT_FALSE(TextInput::insert_text("x"));
    touches.tap({50, 50});
    ASSERT_TRUE(view->is_editing());
    TextInput::insert_text("第一行\r");
    TextInput::press_return();
    TextInput::insert_text("👍🏽");
    EXPECT_EQ(view->text(), "第一行\n\n👍🏽");
    TextInput::delete_backward();
    EXPECT_EQ(view->text(), "第一行\n\n");
    EXPECT_EQ(changes, (std::vector<std::string>{"第一行\n", "第一行\n\n", "第一行\n\n👍🏽",
                                                 "第一行\n\n"}));
    // Set by the program: no change is sent.
    view->set_text("");
    TextInput::delete_backward();
    EXPECT_EQ(changes.size(), 4u);
}

}  // namespace
}  // namespace lx
