#pragma once

#include <string>

class KXComEmojiPageView;

// What a page of the emoji keyboard tells the keyboard.
class KXComEmojiPageViewDelegate {
public:
    virtual ~KXComEmojiPageViewDelegate() = default;

    virtual void emojiPageView_didUseEmoji(KXComEmojiPageView& page, const std::string& emoji) = 0;
    virtual void emojiPageViewDidPressBackSpace(KXComEmojiPageView& page) = 0;
};
