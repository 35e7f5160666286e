#include <gtest/gtest.h>

#include "community/editors/KXComReplyEditViewController.h"
#include "community/foundation/KXComTools.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/widgets/ToastView.h"
#include "services/community/CommunitySession.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComReplyEditViewControllerTest : public KXComUiTest {
protected:
    std::shared_ptr<KXComReplyEditViewController> open(const std::string& creator) {
        editor = ViewController::make<KXComReplyEditViewController>();
        editor->commentcreator = creator;
        editor->commitBlock = [this](const std::string& text, const std::vector<ImageRef>& images) {
            sent.push_back(text);
            EXPECT_TRUE(images.empty());
        };
        editor->cancelBlock = [this] { ++cancels; };
        window().set_root_view_controller(editor);
        settle();
        return editor;
    }
    void type(const std::string& text) { ASSERT_TRUE(TextInput::insert_text(text)); }
    bool panel_shown() const { return editor->postReplyEditView()->superview() != nullptr; }
    std::string counter() const { return editor->postReplyEditView()->textCountMarker()->text(); }
    Color counter_color() const {
        return editor->postReplyEditView()->textCountMarker()->text_color();
    }

    std::shared_ptr<KXComReplyEditViewController> editor;
    std::vector<std::string> sent;
    int cancels = 0;
};

TEST_F(KXComReplyEditViewControllerTest, ThePlaceholderNamesTheRepliedAuthorWhileTheTextIsEmpty) {
    open("小明");
    auto placeholder = editor->placeholderLabel();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->text(), "回复 小明:");
    EXPECT_TRUE(driver().is_visible(*placeholder));
    // The text view has the focus from the start.
    type("好");
    EXPECT_TRUE(placeholder->is_hidden());
    ASSERT_TRUE(TextInput::delete_backward());
    EXPECT_FALSE(placeholder->is_hidden());

    open("");
    EXPECT_FALSE(editor->placeholderLabel());
}

TEST_F(KXComReplyEditViewControllerTest,
       TheCounterCountsComposedCharactersAndTurnsRedPastTheLimit) {
    const auto limit = CommunitySession::shareInstance().maxCommentLength();
    const auto grey = KXComTools::colorWithHexString("#A5A5A5");
    open("小明");
    auto send = editor->postReplyEditView()->commitButton();
    EXPECT_EQ(counter(), "0/" + std::to_string(limit));
    EXPECT_FALSE(send->is_selected());

    // A flag and a skin-toned thumb are one character each.
    type("🇨🇳👍🏽");
    EXPECT_EQ(counter(), "2/" + std::to_string(limit));
    EXPECT_TRUE(send->is_selected());

    std::string at_limit;
    for (int i = 0; i < limit - 2; ++i)
        at_limit += "字";
    type(at_limit);
    EXPECT_EQ(counter(), std::to_string(limit) + "/" + std::to_string(limit));
    EXPECT_EQ(counter_color(), grey);
    // Typing is never refused; the counter warns.
    type("多");
    EXPECT_EQ(counter(), std::to_string(limit + 1) + "/" + std::to_string(limit));
    EXPECT_EQ(counter_color(), Color::red());

    editor->postReplyEditView()->commit();
    EXPECT_EQ(toast_text(), "回复长度最多为" + std::to_string(limit));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(panel_shown());

    ASSERT_TRUE(TextInput::delete_backward());
    EXPECT_EQ(counter_color(), grey);
    editor->postReplyEditView()->commit();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Text::composed_count(sent[0]), static_cast<size_t>(limit));
}

TEST_F(KXComReplyEditViewControllerTest, SendRefusesAnEmptyTextAndSendsBlanksAsTyped) {
    open("");
    driver().tap(editor->postReplyEditView()->commitButton());
    EXPECT_EQ(toast_text(), "回复内容不能为空");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(panel_shown());

    type("  \n ");
    ASSERT_TRUE(driver().tap(editor->postReplyEditView()->commitButton()));
    EXPECT_EQ(sent, std::vector<std::string>{"  \n "});
    EXPECT_FALSE(panel_shown());
    // The closed panel takes no more typing.
    EXPECT_FALSE(TextInput::focused_client());
    EXPECT_EQ(cancels, 0);
}

TEST_F(KXComReplyEditViewControllerTest, CancelClosesThePanelAndRunsTheCancelBlock) {
    open("小明");
    type("不发了");
    ASSERT_TRUE(driver().tap_text("取消"));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(panel_shown());
    EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace lx::test
