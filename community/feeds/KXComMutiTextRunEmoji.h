#pragma once

#include <string>
#include <vector>

#include "community/feeds/KXComMutiTextRunDelegate.h"

// An emoji name ("[smile]") shown as its image. Nothing in the app makes these runs today: the
// model's run search makes none, so emoji names in posts stay plain text.
class KXComMutiTextRunEmoji : public KXComMutiTextRunDelegate {
public:
    using KXComMutiTextRunDelegate::KXComMutiTextRunDelegate;
    const char* class_name() const override { return "KXComMutiTextRunEmoji"; }

    static const std::vector<std::string>& emojiStringArray();

    // Replaces every emoji name in the text by one space that an emoji run draws over, and
    // returns those runs in text order.
    static KXComMutiTextRuns runsForAttributedString(lx::RichText& text);

    // Draws the image "<name>.png" of the community images into the rectangle, when it exists.
    void drawRunWithRect(lx::Painter& painter, lx::Rect rect) override;
};
