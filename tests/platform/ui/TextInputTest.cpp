/*
 * Tests TextInput's next-field moves and its copy and paste. The view tree is a root holding a
 * lower screen with one field and, on top, a screen whose form gets its fields added out of
 * reading order, plus a hidden one, a disabled one and a multi-line TextView. Focus and the
 * general pasteboard carry from test to test, so the destructor resigns any first responder and
 * empties the pasteboard.
 */
#include <gtest/gtest.h>

#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"

namespace lx {
namespace {

// A form as a sign-up screen lays it out, added out of reading order, over a screen below with
// a field of its own.
struct TextInputTest : ::testing::Test {
    TextInputTest() : root(View::make(Rect(0, 0, 320, 480))) {
        below = View::make(root->bounds());
        below_field = add_field(below, Rect(10, 10, 200, 30));
        root->add_subview(below);
        screen = View::make(root->bounds());
        root->add_subview(screen);
        auto form = View::make(Rect(0, 100, 320, 300));
        screen->add_subview(form);
        // Added in this order: password at 90, email at 10, nickname at 50. By frame, the reading
        // order is email, nickname, hidden (70), disabled (80), password, then the note at 130.
        password = add_field(form, Rect(10, 90, 200, 30));
        email = add_field(form, Rect(10, 10, 200, 30));
        nickname = add_field(form, Rect(10, 50, 200, 30));
        hidden = add_field(form, Rect(10, 70, 200, 30));
        hidden->set_hidden(true);
        disabled = add_field(form, Rect(10, 80, 200, 30));
        disabled->set_enabled(false);
        note = View::make<TextView>(Rect(10, 130, 300, 80));
        form->add_subview(note);
    }
    ~TextInputTest() override {
        if (auto responder = View::first_responder())
            responder->resign_first_responder();
        Pasteboard::general().set_string("");
    }

    static std::shared_ptr<TextField> add_field(const std::shared_ptr<View>& parent, Rect frame) {
        auto field = View::make<TextField>(frame);
        parent->add_subview(field);
        return field;
    }

    std::shared_ptr<View> root, below, screen;
    std::shared_ptr<TextField> below_field, email, nickname, password, hidden, disabled;
    std::shared_ptr<TextView> note;
};

TEST_F(TextInputTest, NextGoesThroughTheScreensInputsInReadingOrderRoundTheEnds) {
    EXPECT_FALSE(TextInput::focus_next());  // no keyboard, no next key
    ASSERT_TRUE(email->become_first_responder());
    // Hidden and disabled fields are skipped. After the note, the order wraps to email.
    const std::vector<std::shared_ptr<View>> order = {nickname, password, note, email};
    for (const auto& expected : order) {
        EXPECT_TRUE(TextInput::focus_next());
        EXPECT_TRUE(expected->is_first_responder()) << expected->frame().y();
    }
    // With true, the move runs backward, so from email it wraps to the note. The lower screen's
    // field is never reached.
    EXPECT_TRUE(TextInput::focus_next(true));
    EXPECT_TRUE(note->is_first_responder());
    EXPECT_FALSE(below_field->is_first_responder());
}

TEST_F(TextInputTest, CopyTakesTheFieldsTextAndPasteTypesItThroughTheDelegate) {
    ASSERT_TRUE(nickname->become_first_responder());
    TextInput::insert_text("峡谷射手");
    EXPECT_TRUE(TextInput::copy());
    EXPECT_EQ(Pasteboard::general().string(), "峡谷射手");

    password->set_secure_text_entry(true);
    ASSERT_TRUE(password->become_first_responder());
    TextInput::insert_text("secret");
    TextInput::copy();
    // With secure entry on, copy leaves the pasteboard holding the earlier text.
    EXPECT_EQ(Pasteboard::general().string(), "峡谷射手");  // a hidden password is not copied

    Pasteboard::general().set_string("第一行\n第二行");
    ASSERT_TRUE(email->become_first_responder());
    int changes = 0;
    email->add_action(ControlEventEditingChanged, [&](Control&) { ++changes; });
    EXPECT_TRUE(TextInput::paste());
    // The single-line field turns the line break into a space, presses no Return, stays focused,
    // and sends one change event for the whole paste.
    EXPECT_EQ(email->text(), "第一行 第二行");  // one line, and no return pressed
    EXPECT_TRUE(email->is_first_responder());
    EXPECT_EQ(changes, 1);

    ASSERT_TRUE(note->become_first_responder());
    TextInput::paste();
    // The multi-line view keeps the line break as it is.
    EXPECT_EQ(note->text(), "第一行\n第二行");

    note->resign_first_responder();
    // With nothing focused, copy and paste both return false.
    EXPECT_FALSE(TextInput::copy());
    EXPECT_FALSE(TextInput::paste());
}

}  // namespace
}  // namespace lx
