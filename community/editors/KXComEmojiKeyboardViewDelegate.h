#pragma once

#include <string>

class KXComEmojiKeyboardView;

// The editor that owns the text input under the emoji keyboard: it inserts each emoji and
// deletes on backspace itself.
class KXComEmojiKeyboardViewDelegate {
public:
    virtual ~KXComEmojiKeyboardViewDelegate() = default;

    virtual void emojiKeyBoardView_didUseEmoji(KXComEmojiKeyboardView& keyboard,
                                               const std::string& emoji) = 0;
    virtual void emojiKeyBoardViewDidPressBackSpace(KXComEmojiKeyboardView& keyboard) = 0;
};
