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
    // Each character about as wide as the text's size, and a margin on each side.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    const double fitting =
        (box.width() - 2 * kMargin) / static_cast<double>(std::max<std::ptrdiff_t>(characters, 1));
    const Font font = Font::system(std::clamp(fitting, kSmallestTextSize, kTextSize));
    const double line = font.line_height();
    p.draw_text(std::string(text),
                Rect(box.x(), box.y() + (box.height() - line) / 2, box.width(), line), font,
                Color::rgb(0.6, 0.6, 0.6), TextAlignment::Center, LineBreakMode::Clip, 1);
    p.restore();
}

}  // namespace lx
