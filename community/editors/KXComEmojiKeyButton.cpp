#include "community/editors/KXComEmojiKeyButton.h"

#include <cairo.h>

#include <cmath>
#include <optional>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/UnicodeOffsets.h"

KXComEmojiKeyButton::KXComEmojiKeyButton() {
    set_title_font(font());
}

lx::Font KXComEmojiKeyButton::font() {
    return lx::Font::named("Apple color emoji", kFontSize);
}

lx::ImageRef KXComEmojiKeyButton::rasterise(const std::string& emoji,
                                            double scale,
                                            const lx::FontMap* fonts) {
    if (emoji.empty() || !lx::is_clean_utf8(emoji))
        return nullptr;
    // The size a key measures its title at (TextLayout::measure on one line, rounded up) and the
    // one-line container it lays the title out in, both through `fonts`.
    const lx::TextBlock measured(emoji, font(), nullptr, lx::TextContainer{0, 1}, fonts);
    const lx::Size size(std::ceil(measured.size().width), std::ceil(measured.size().height));
    if (size.is_empty())
        return nullptr;
    const lx::TextContainer container{size.width, 1, size.height, lx::LineBreakMode::TruncateMiddle,
                                      lx::TextAlignment::Left};
    lx::ImageSurface surface(size, scale);
    surface.painter().draw_text_block(lx::TextBlock(emoji, font(), nullptr, container, fonts),
                                      lx::Rect({0, 0}, size), lx::LineBreakMode::TruncateMiddle,
                                      kTitleColor);
    return surface.image();
}

void KXComEmojiKeyButton::setPicture(const std::string& emoji, lx::ImageRef picture) {
    if (emoji == pictureEmoji_ && picture == picture_)
        return;
    pictureEmoji_ = emoji;
    picture_ = std::move(picture);
    set_needs_display();
}

void KXComEmojiKeyButton::draw(lx::Painter& painter) {
    if (const auto place = picturePlace(painter, title_rect()))
        painter.draw_image(*picture_, *place);
    else
        lx::Button::draw(painter);
}

std::optional<lx::Rect> KXComEmojiKeyButton::picturePlace(lx::Painter& painter,
                                                          const lx::Rect& titleRect) const {
    if (!picture_ || pictureEmoji_ != current_title() || current_image() ||
        current_background_image() || current_title_color() != kTitleColor ||
        picture_->size() != titleRect.size)
        return std::nullopt;
    // A copy matches the glyphs pixel for pixel at the picture's own scale on whole device
    // pixels. Between them (a page sliding) the copy goes to the nearest whole pixels rather
    // than the glyphs being drawn: cairo places a colour glyph on whole pixels too, so the two
    // differ by a pixel's shift at most, and the glyphs the making drew are no longer kept
    // (KXComEmojiPictures). At another scale, or turned, the glyphs are drawn.
    cairo_matrix_t m;
    cairo_get_matrix(painter.context(), &m);
    if (m.xy != 0 || m.yx != 0 || m.xx != picture_->scale() || m.yy != picture_->scale())
        return std::nullopt;
    const double x = m.xx * titleRect.x() + m.x0;
    const double y = m.yy * titleRect.y() + m.y0;
    return titleRect.translated((std::round(x) - x) / m.xx, (std::round(y) - y) / m.yy);
}
