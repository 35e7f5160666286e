/*
 * Tests a text field fed by TextInput's static calls, which act on whichever field is focused. A
 * Recorder delegate logs each callback and refuses edits that go past a length counted in UTF-16
 * units. The fixture builds a 200×30 field at (10,10) with a placeholder, and its destructor
 * resigns the field so the next test starts with nothing focused. The last test changes
 * placeholder, font, alignment, frame and text after a first render, and compares each result
 * pixel for pixel with a fresh field built with the same settings.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

#include "platform/foundation/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/platform/ui/TouchSequence.h"
#include "tests/support/SamePixels.h"

namespace lx {
namespace {

class Recorder : public TextFieldDelegate {
public:
    // When false, the field refuses to start editing, so a tap leaves it unfocused.
    bool allow_begin = true;
    size_t max_length = 100;
    bool resign_on_return = true;
    std::vector<std::string> log;

    bool text_field_should_begin_editing(TextField&) override { return allow_begin; }
    void text_field_did_begin_editing(TextField&) override { log.push_back("begin"); }
    void text_field_did_end_editing(TextField&) override { log.push_back("end"); }
    bool text_field_should_change_characters(TextField& field,
                                             TextRange range,
                                             const std::string& replacement) override {
        // A length limit in UTF-16 units, as screens write them.
        const size_t length =
            Text::utf16_length(field.text()) - range.length + Text::utf16_length(replacement);
        return length <= max_length;
    }
    void text_field_did_change(TextField& field) override {
        log.push_back("change:" + field.text());
    }
    // Logs "return" and resigns the field. The field then ends editing, so "end" follows "return"
    // in the log.
    bool text_field_should_return(TextField& field) override {
        log.push_back("return");
        if (resign_on_return)
            field.resign_first_responder();
        return true;
    }
};

struct TextFieldFixture : ::testing::Test {
    TextFieldFixture() : root(View::make(Rect(0, 0, 320, 480))), touches(*root) {
        field = View::make<TextField>(Rect(10, 10, 200, 30));
        field->set_placeholder("请输入昵称");
        field->set_delegate(delegate);
        root->add_subview(field);
    }
    // TextInput focus outlives this fixture, so the field is resigned here so the next test's
    // "nobody focused" checks hold.
    ~TextFieldFixture() override { field->resign_first_responder(); }

    std::shared_ptr<View> root;
    std::shared_ptr<TextField> field;
    // Declared after `field`, but the constructor body runs only after every member is built, so
    // set_delegate gets a live Recorder.
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
    test::TouchSequence touches;
};

TEST_F(TextFieldFixture, TapFocusesAndTypedTextArrivesThroughTextInput) {
    EXPECT_FALSE(TextInput::insert_text("x"));  // nobody focused
    EXPECT_EQ(field->visible_text(), "请输入昵称");
    // (50,20) lies inside the field's frame, which spans 10 to 210 across and 10 to 40 down.
    touches.tap({50, 20});
    EXPECT_TRUE(field->is_editing());
    // Returns true now that a field is focused. The emoji below is several UTF-16 units but one
    // composed character.
    EXPECT_TRUE(TextInput::insert_text("灵犀"));
    EXPECT_TRUE(TextInput::insert_text("👍🏽"));
    EXPECT_EQ(field->text(), "灵犀👍🏽");
    EXPECT_EQ(field->visible_text(), "灵犀👍🏽");
    EXPECT_TRUE(TextInput::delete_backward());  // the whole composed emoji goes
    EXPECT_EQ(field->text(), "灵犀");
    // A tap logs only "begin". Each accepted edit then logs one change with the text as it stands
    // after the edit.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "change:灵犀",
                                                       "change:灵犀👍🏽", "change:灵犀"}));
}

TEST_F(TextFieldFixture, DelegateCanRefuseChangesAndFocus) {
    delegate->max_length = 3;
    ASSERT_TRUE(field->become_first_responder());
    TextInput::insert_text("abc");
    // "abc" fills the limit of 3, so the delegate refuses "d" and the text stays as it was.
    TextInput::insert_text("d");
    EXPECT_EQ(field->text(), "abc");
    field->resign_first_responder();

    delegate->allow_begin = false;
    touches.tap({50, 20});
    EXPECT_FALSE(field->is_editing());
}

TEST_F(TextFieldFixture, ReturnAsksTheDelegateAndALineBreakPressesIt) {
    int exits = 0;
    field->add_action(ControlEventEditingDidEndOnExit, [&](Control&) { ++exits; });
    field->become_first_responder();
    // The line break acts as Return. The text after it is dropped, the exit action fires once, and
    // the delegate's resign ends editing.
    TextInput::insert_text("hero\nignored");
    EXPECT_EQ(field->text(), "hero");
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->is_editing());
    EXPECT_EQ(delegate->log.back(), "end");
    // False because, with the field resigned, nothing is focused to take Return.
    EXPECT_FALSE(TextInput::press_return());
}

TEST_F(TextFieldFixture, RemovingTheFieldEndsEditing) {
    field->become_first_responder();
    // Taking the field out of the view tree ends its editing and clears TextInput's focused
    // client.
    field->remove_from_superview();
    EXPECT_FALSE(field->is_editing());
    EXPECT_EQ(TextInput::focused_client(), nullptr);
}

TEST_F(TextFieldFixture, SetTextTellsNobody) {
    // Text set in code reaches none of the delegate callbacks.
    field->set_text("abc");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_TRUE(delegate->log.empty());
    field->set_secure_text_entry(true);
    // One bullet per character of the three-character text.
    EXPECT_EQ(field->visible_text(), "\u2022\u2022\u2022");  // never the password itself
    EXPECT_EQ(field->text(), "abc");
}

using lx::test::same_pixels;

// Builds a field that has never been laid out, used as the reference for each comparison.
std::shared_ptr<TextField> fresh_field(Rect frame,
                                       const std::string& placeholder,
                                       Font font,
                                       TextAlignment alignment) {
    auto field = View::make<TextField>(frame);
    field->set_placeholder(placeholder);
    field->set_font(std::move(font));
    field->set_text_alignment(alignment);
    return field;
}

TEST(TextFieldTest, KeptPlaceholderLayoutFollowsTextFontAlignmentAndSize) {
    auto field = fresh_field(Rect(0, 0, 200, 30), "搜索", Font::system(15), TextAlignment::Left);
    ViewRenderer::render(*field);  // lays out and keeps "搜索"

    // Each change is compared with a fresh field built with the same settings. A match means the
    // kept layout was redone for the change rather than drawn stale.
    field->set_placeholder("搜索英雄或装备");
    EXPECT_TRUE(
        same_pixels(*ViewRenderer::render(*field),
                    *ViewRenderer::render(*fresh_field(Rect(0, 0, 200, 30), "搜索英雄或装备",
                                                       Font::system(15), TextAlignment::Left))));
    field->set_font(Font::bold_system(12));
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*field),
        *ViewRenderer::render(*fresh_field(Rect(0, 0, 200, 30), "搜索英雄或装备",
                                           Font::bold_system(12), TextAlignment::Left))));
    field->set_text_alignment(TextAlignment::Center);
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*field),
        *ViewRenderer::render(*fresh_field(Rect(0, 0, 200, 30), "搜索英雄或装备",
                                           Font::bold_system(12), TextAlignment::Center))));
    // Too narrow for the whole placeholder: truncated for the new width.
    field->set_frame(Rect(0, 0, 50, 30));
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*field),
        *ViewRenderer::render(*fresh_field(Rect(0, 0, 50, 30), "搜索英雄或装备",
                                           Font::bold_system(12), TextAlignment::Center))));
    // Typed text takes the placeholder's place, and it comes back when the text goes.
    field->set_text("后羿");
    // Typed text must draw differently from the placeholder alone.
    EXPECT_FALSE(same_pixels(
        *ViewRenderer::render(*field),
        *ViewRenderer::render(*fresh_field(Rect(0, 0, 50, 30), "搜索英雄或装备",
                                           Font::bold_system(12), TextAlignment::Center))));
    field->set_text("");
    // Clearing the text brings back exactly what the fresh field with only a placeholder draws.
    EXPECT_TRUE(same_pixels(
        *ViewRenderer::render(*field),
        *ViewRenderer::render(*fresh_field(Rect(0, 0, 50, 30), "搜索英雄或装备",
                                           Font::bold_system(12), TextAlignment::Center))));
}

}  // namespace
}  // namespace lx
