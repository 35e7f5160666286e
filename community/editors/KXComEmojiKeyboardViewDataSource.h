#pragma once

class KXComEmojiKeyboardView;

// Chooses the emoji keyboard's starting category. Optional; no screen gives one.
class KXComEmojiKeyboardViewDataSource {
public:
    virtual ~KXComEmojiKeyboardViewDataSource() = default;

    // The index of the starting category (0 "People", 1 "Objects", 2 "Nature", 3 "Places",
    // 4 "Symbols").
    virtual long defaultCategoryForEmojiKeyboardView(KXComEmojiKeyboardView& keyboard) = 0;
};
