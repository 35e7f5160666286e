#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"

namespace lx {
class FontMap;
}

// A key of the emoji keyboard. Its emoji is its title, as on any button. Drawing a colour
// glyph at a size for the first time decodes and scales the font's bitmap, longer than a frame
// for a page of new emoji; so the keyboard rasterises its emoji ahead, a few a frame
// (KXComEmojiPictures), and hands each key the picture of its title, which the key then copies
// instead, pixel for pixel where it lies on whole device pixels and at the nearest whole pixels
// where it does not.
class KXComEmojiKeyButton : public lx::Button {
public:
    KXComEmojiKeyButton();
    const char* class_name() const override { return "KXComEmojiKeyButton"; }

    static constexpr double kFontSize = 32;
    static lx::Font font();

    // The emoji drawn exactly as a key draws its title at `scale`, with the fonts of `fonts`
    // (the thread's when none); on the main thread, as all text is.
    // Nothing for an empty or malformed text.
    static lx::ImageRef rasterise(const std::string& emoji,
                                  double scale,
                                  const lx::FontMap* fonts = nullptr);

    // The picture of `emoji` (nothing: none), shown while the title is that emoji.
    void setPicture(const std::string& emoji, lx::ImageRef picture);
    const lx::ImageRef& picture() const { return picture_; }

    void draw(lx::Painter& painter) override;

private:
    static constexpr lx::Color kTitleColor = lx::Color::white();

    // Where the picture is copied to for the title at `titleRect`; nothing where the glyphs are
    // drawn instead.
    std::optional<lx::Rect> picturePlace(lx::Painter& painter, const lx::Rect& titleRect) const;

    std::string pictureEmoji_;
    lx::ImageRef picture_;
};
