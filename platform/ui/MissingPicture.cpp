#include "platform/ui/MissingPicture.h"

#include <algorithm>
#include <string>

#include "platform/graphics/Font.h"

namespace lx {

void MissingPicture::draw(Painter& p, const Rect& box, std::string_view text) {
    p.save();
    p.clip_rect(box);
    p.fill_rect(box, Color::rgb(0.95, 0.95, 0.95));
    p.stroke_rect(box, Color::rgb(0.85, 0.85, 0.85));
    // Four characters and a margin on each side.
    const Font font = Font::system(std::clamp(box.width() / 5, kSmallestTextSize, kTextSize));
    const double line = font.line_height();
    p.draw_text(std::string(text),
                Rect(box.x(), box.y() + (box.height() - line) / 2, box.width(), line), font,
                Color::rgb(0.6, 0.6, 0.6), TextAlignment::Center, LineBreakMode::Clip, 1);
    p.restore();
}

}  // namespace lx
