/*
 * Draws a fixed 37-point circular meter: a full ring in the track colour, then an arc in the
 * progress colour covering the fraction progress_, then the percentage text on top. Each setter
 * only stores its value and asks for a redraw, so draw reads all state fresh every time.
 */
#include "community/foundation/KXComProgressView.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/Font.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/TextLayout.h"

KXComProgressView::KXComProgressView(lx::Color color)
    : lx::View(lx::Rect(0, 0, kSide, kSide)),
      scheme_color_(color),
      progress_color_(color.with_alpha(1)),
      track_color_(color.with_alpha(0.1)),
      text_color_(color.with_alpha(1)) {
    set_background_color(lx::Color::clear());
}

void KXComProgressView::setProgress(float progress) {
    progress_ = progress;
    set_needs_display();
}

void KXComProgressView::setProgressColor(lx::Color color) {
    progress_color_ = color;
    set_needs_display();
}

void KXComProgressView::setBackgroundColor(lx::Color color) {
    track_color_ = color;
    set_needs_display();
}

void KXComProgressView::setTextColor(lx::Color color) {
    text_color_ = color;
    set_needs_display();
}

std::string KXComProgressView::percentText() const {
    return std::to_string(static_cast<int>(progress_ * 100)) + "%";
}

void KXComProgressView::draw(lx::Painter& painter) {
    const double w = bounds().width();
    const double h = bounds().height();
    const lx::Point centre{w / 2, h / 2};
    // The stroke is centred on the radius, so taking off the line width keeps the ring inside the
    // bounds: (37 − 5) / 2 = 16, which puts the outer edge at 18.5.
    const double radius = (w - kLineWidth) / 2;
    const double top = -std::numbers::pi / 2;
    painter.stroke_arc(centre, radius, top, top + 2 * std::numbers::pi, track_color_, kLineWidth);
    // No arc is drawn at zero or below, so an empty meter shows only the track.
    if (progress_ > 0)
        painter.stroke_arc(centre, radius, top, top + 2 * std::numbers::pi * progress_,
                           progress_color_, kLineWidth);
    drawTextInContext(painter);
}

void KXComProgressView::drawTextInContext(lx::Painter& painter) {
    const lx::Font font = lx::Font::system(10);
    const std::string text = percentText();
    const double text_width = lx::TextLayout::measure(text, font, 30000, 0, 13).width;
    // The text is centred on a point 3 right of the floored middle: for 37-wide bounds and text 20
    // wide, x = 18 + 3 − 10 = 11, and y = 18 − 6 = 12.
    const double x = std::floor(bounds().width() / 2) + 3 - text_width / 2;
    const double y = std::floor(bounds().height() / 2) - 6;
    painter.draw_text(text, lx::Rect(x, y, text_width, 13), font, text_color_);
}
