/*
 * Tests the comment bar that sits on top of the keyboard. Presenting it adds one dimmed cover and
 * starts editing, and a tap on the cover dismisses everything without sending. The length limit
 * counts UTF-16 units and cuts input only between whole characters, both for typed text and for
 * emoji from the bar's own keyboard. Blank text is refused while anything else is sent as typed,
 * and the emoji button swaps the input view without losing text or focus. The fixture attaches the
 * bar to the test window with a limit of 10 and records every sent text in sent.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComCommentEditView.h"
#include "community/editors/KXComEmojiKeyboardView.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "services/community/CommunitySession.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComCommentEditViewTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        bar = KXComCommentEditView::initWithSuperView(window_ref());
        bar->setSendCommentHandler([this](const std::string& text) { sent.push_back(text); });
        // The placeholder reflects this limit of 10; the over-limit toast below reports the
        // session's limit instead.
        bar->maxTextLenght = 10;
    }
    void TearDown() override {
        // The bar is released and focus resigned so that the next test starts with no field
        // editing and no keyboard shown.
        bar.reset();
        if (auto responder = View::first_responder())
            responder->resign_first_responder();
        KXComUiTest::TearDown();
    }
    std::shared_ptr<Window> window_ref() {
        // window() gives a reference, and the bar needs the owning pointer, so it is recovered
        // through shared_from_this.
        return std::static_pointer_cast<Window>(window().shared_from_this());
    }
    std::string text() const { return bar->commentTextField()->text(); }
    // Counts how often the bar's view is a direct subview of the window: 1 means presented, 0
    // means dismissed, and more would mean a duplicate cover.
    size_t covers() const {
        size_t count = 0;
        // The const_cast is needed only because window() is not const.
        for (const auto& view : const_cast<KXComCommentEditViewTest*>(this)->window().subviews())
            count += view == bar->view();
        return count;
    }

    std::shared_ptr<KXComCommentEditView> bar;
    std::vector<std::string> sent;
};

TEST_F(KXComCommentEditViewTest, PresentingShowsTheBarOnTheKeyboardOnce) {
    bar->presentEditView();
    bar->presentEditView();
    settle();
    // The second present does not add a second cover.
    EXPECT_EQ(covers(), 1u);
    EXPECT_TRUE(bar->commentTextField()->is_editing());
    EXPECT_EQ(bar->commentTextField()->placeholder(), "评论内容不能超过10个字符");
    const double h = window().bounds().height();
    // The input bar's bottom edge rests on the keyboard's top.
    EXPECT_EQ(bar->commentInputView()->frame().max_y(), h - Keyboard::height(Device::current()));
    EXPECT_EQ(bar->commentTextField()->center(), bar->commentInputView()->center());

    // A tap on the dimmed cover closes everything without sending.
    driver().tap_at({100, 100});
    // The dismissal is animated, so it is settled before the views are checked.
    settle();
    EXPECT_EQ(covers(), 0u);
    EXPECT_FALSE(bar->commentInputView()->superview());
    EXPECT_FALSE(bar->commentTextField()->superview());
    EXPECT_FALSE(Keyboard::shared().is_shown());
    EXPECT_TRUE(sent.empty());
}

TEST_F(KXComCommentEditViewTest, TheLimitCountsUtf16AndCutsBetweenWholeCharacters) {
    bar->presentEditView();
    ASSERT_TRUE(TextInput::insert_text("0123456789"));
    // Ten units fill the limit, so the eleventh character is refused and the text keeps its first
    // ten.
    ASSERT_TRUE(TextInput::insert_text("a"));
    // The toast names the session's limit, whatever the bar's own.
    EXPECT_EQ(toast_text(),
              "评论内容不能超过" +
                  std::to_string(CommunitySession::shareInstance().maxCommentLength()) + "个字");
    EXPECT_EQ(text(), "0123456789");

    // 9 units and an emoji of two: the cut keeps no half of it.
    bar->commentTextField()->set_text("");
    // The inserted text is 9 units plus an emoji of 2, which makes 11. The cut drops the whole
    // emoji rather than keeping 10 units that end in half of a surrogate pair.
    ASSERT_TRUE(TextInput::insert_text("012345678😀"));
    EXPECT_EQ(text(), "012345678");
    EXPECT_EQ(bar->lastText(), "012345678");

    // An emoji from the keyboard that would pass the limit is refused whole.
    bar->emojiKeyBoardView_didUseEmoji(*bar->emojiKeyboardView(), "😀");
    EXPECT_EQ(text(), "012345678");
    bar->emojiKeyBoardViewDidPressBackSpace(*bar->emojiKeyboardView());
    // After one backspace the text is 8 units, and 8 + 2 = 10 exactly reaches the limit, so the
    // emoji is accepted.
    bar->emojiKeyBoardView_didUseEmoji(*bar->emojiKeyboardView(), "😀");
    EXPECT_EQ(text(), "01234567😀");
    EXPECT_EQ(bar->lastText(), "01234567😀");

    bar->commentTextField()->set_text("01234567890");
    // set_text skips the input check and leaves 11 units. Sending checks again, refuses the text
    // and keeps the bar open.
    bar->sendCommend();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(covers(), 1u);
}

TEST_F(KXComCommentEditViewTest, ACharacterOfTooManyMarksIsRefusedWithinTheLimit) {
    bar->maxTextLenght = 40;
    std::string outsized = "Z";  // 32 units but one character, one mark past the bound
    for (int i = 0; i < 31; ++i)
        outsized += "\u0301";
    bar->presentEditView();
    // The text is 1 unit, and adding the 32 units makes 33, which is still within the limit of 40.
    // The outsized character is refused anyway, and the toast still reports the length.
    ASSERT_TRUE(TextInput::insert_text("好"));
    ASSERT_TRUE(TextInput::insert_text(outsized));
    EXPECT_EQ(toast_text(),
              "评论内容不能超过" +
                  std::to_string(CommunitySession::shareInstance().maxCommentLength()) + "个字");
    EXPECT_EQ(text(), "好");
    EXPECT_EQ(bar->lastText(), "好");

    bar->commentTextField()->set_text(outsized);
    // Sending refuses the same character even when it is put in directly.
    bar->sendCommend();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(covers(), 1u);
}

TEST_F(KXComCommentEditViewTest, SendingRefusesBlankTextAndHandsOverTheRest) {
    bar->presentEditView();
    ASSERT_TRUE(TextInput::insert_text("  "));
    // Text made only of spaces counts as blank: nothing is sent and the cover stays.
    ASSERT_TRUE(driver().tap(bar->sendButton()));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(toast_text(), "评论内容不能为空");
    EXPECT_EQ(covers(), 1u);

    ASSERT_TRUE(TextInput::insert_text("好"));
    ASSERT_TRUE(TextInput::press_return());
    // Once the text has content it is sent untrimmed, leading spaces included, and return
    // dismisses the bar.
    EXPECT_EQ(sent, std::vector<std::string>{"  好"});
    EXPECT_EQ(covers(), 0u);
    EXPECT_FALSE(bar->commentTextField()->superview());
}

TEST_F(KXComCommentEditViewTest, TheEmojiToggleKeepsTheTextAndTheFocus) {
    bar->presentEditView();
    ASSERT_TRUE(TextInput::insert_text("好"));
    ASSERT_TRUE(driver().tap(bar->emojiButton()));
    settle();
    // The emoji keyboard becomes the field's input view while editing continues and the text is
    // kept.
    EXPECT_EQ(bar->commentTextField()->input_view(), bar->emojiKeyboardView());
    EXPECT_TRUE(driver().is_visible(*bar->emojiKeyboardView()));
    EXPECT_TRUE(bar->commentTextField()->is_editing());
    EXPECT_EQ(text(), "好");
    ASSERT_TRUE(driver().tap(bar->emojiButton()));
    settle();
    // A second tap clears the input view back to the system keyboard, and the bar returns to rest
    // on top of it.
    EXPECT_FALSE(bar->commentTextField()->input_view());
    EXPECT_TRUE(bar->commentTextField()->is_editing());
    EXPECT_EQ(bar->commentInputView()->frame().max_y(),
              window().bounds().height() - Keyboard::height(Device::current()));
}

}  // namespace
}  // namespace lx::test
