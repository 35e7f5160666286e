#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "community/editors/KXComEmojiKeyboardViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextFieldDelegate.h"

namespace lx {
class Button;
class TextField;
class View;
}  // namespace lx
class KXComEmojiKeyboardView;

// The comment bar: a one-line input bar over a dimmed cover of the view it covers (the owner
// passes the key window), riding on top of the keyboard, with an emoji toggle, a text field and
// a send button. It holds the text to the community's comment length (in UTF-16 units, cut
// only between whole characters) and hands a text that is not blank to its owner's block; it
// sends nothing itself. Not a view: its owner keeps it; it owns its views.
class KXComCommentEditView : public lx::TextFieldDelegate,
                             public KXComEmojiKeyboardViewDelegate,
                             public std::enable_shared_from_this<KXComCommentEditView> {
public:
    // Builds the bar (not shown) for the view to cover.
    static std::shared_ptr<KXComCommentEditView> initWithSuperView(
        const std::shared_ptr<lx::View>& superView);
    ~KXComCommentEditView() override;

    KXComCommentEditView(const KXComCommentEditView&) = delete;
    KXComCommentEditView& operator=(const KXComCommentEditView&) = delete;

    void setSendCommentHandler(std::function<void(const std::string&)> handler) {
        SendCommentHandler = std::move(handler);
    }
    std::function<void(const std::string&)> SendCommentHandler;
    std::int64_t maxTextLenght = 0;

    // Empties the field, shows the limit as placeholder, shows the bar and focuses the field.
    void presentEditView();
    // Closes the bar: cover, bar and field leave the covered view, the keyboard goes.
    void dismissAllEditView();

    const std::shared_ptr<lx::View>& view() const { return view_; }
    const std::shared_ptr<lx::View>& commentInputView() const { return commentInputView_; }
    const std::shared_ptr<lx::Button>& emojiButton() const { return emojiButton_; }
    const std::shared_ptr<lx::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<lx::TextField>& commentTextField() const { return commentTextField_; }
    const std::shared_ptr<KXComEmojiKeyboardView>& emojiKeyboardView() const {
        return emojiKeyboardView_;
    }
    const std::string& lastText() const { return lastText_; }

    // The button actions.
    void presentEmoji();
    void sendCommend();

    bool text_field_should_return(lx::TextField& field) override;
    void emojiKeyBoardView_didUseEmoji(KXComEmojiKeyboardView& keyboard,
                                       const std::string& emoji) override;
    void emojiKeyBoardViewDidPressBackSpace(KXComEmojiKeyboardView& keyboard) override;

    static constexpr double kInputBarHeight = 49;

    // Private: made through initWithSuperView.
    explicit KXComCommentEditView(const std::shared_ptr<lx::View>& superView);

private:
    // Builds the cover, the input bar with its text field and buttons, and the emoji keyboard,
    // and starts watching the keyboard.
    void creatCommentTextField();
    void creatCommentInputView();
    std::shared_ptr<lx::View> creatSpaceLineWithWidth(double width);
    void onChangeTextField();
    void keyboardWillShow(const lx::Notification& notification);
    void keyboardWillHide(const lx::Notification& notification);
    // Whether the text keeps the limit (in UTF-16 units) and the other bounds of a community
    // text (CommunityTextLimit).
    bool withinLimit(const std::string& text) const;
    // Focuses the field again so that a changed input view shows.
    void reloadInputViews();

    std::shared_ptr<lx::View> view_;
    std::shared_ptr<lx::View> commentInputView_;
    std::shared_ptr<lx::Button> emojiButton_;
    std::shared_ptr<lx::Button> sendButton_;
    std::shared_ptr<lx::TextField> commentTextField_;
    std::shared_ptr<KXComEmojiKeyboardView> emojiKeyboardView_;
    std::string lastText_;
    std::weak_ptr<lx::View> mySuperView_;
    lx::NotificationCenter::Token showToken_ = 0;
    lx::NotificationCenter::Token hideToken_ = 0;
};
