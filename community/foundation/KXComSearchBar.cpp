/*
 * Clears the platform's bar background, sizes the text field inside the bounds on each layout and
 * draws an optional picture behind it; setting the picture asks for a redraw.
 */
#include "community/foundation/KXComSearchBar.h"

#include <algorithm>

#include "platform/graphics/Painter.h"
#include "platform/ui/TextField.h"

KXComSearchBar::KXComSearchBar(lx::Rect frame) : lx::SearchBar(frame) {
    set_background_color(lx::Color::clear());
    set_background_image(lx::Image::solid(lx::Color::clear()));
}

void KXComSearchBar::setBgImage(lx::ImageRef image) {
    bg_image_ = std::move(image);
    set_needs_display();
}

void KXComSearchBar::hidenKeyBoard() {
    text_field()->resign_first_responder();
}

void KXComSearchBar::layout_subviews() {
    const lx::Rect b = bounds();
    // E.g. a 44-high bar gives (44 − 28) / 2 = 8 above and below, before clamping to between 1 and
    // kFieldInset.
    const double vertical = std::clamp((b.height() - kFieldHeight) / 2, 1.0, kFieldInset);
    text_field()->set_frame(b.inset_by({vertical, kFieldInset, vertical, kFieldInset}));
}

void KXComSearchBar::draw(lx::Painter& painter) {
    if (bg_image_)
        painter.draw_image(*bg_image_, bounds());
    else
        lx::SearchBar::draw(painter);
}
