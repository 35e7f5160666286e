#include "platform/ui/MissingPicture.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"

namespace lx {

namespace {

// Where each character of the UTF-8 text starts.
std::vector<std::size_t> character_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    return starts;
}

}  // namespace

void MissingPicture::draw(Painter& p, const Rect& box, std::string_view text) {
    p.save();
    p.clip_rect(box);
    p.fill_rect(box, Color::rgb(0.95, 0.95, 0.95));
    p.stroke_rect(box, Color::rgb(0.85, 0.85, 0.85));
    // Each character about as wide as the text's size, and a margin on each side. A box too
    // narrow for the line at the smallest size (an avatar) takes it on two lines.
    const auto starts = character_starts(text);
    const auto characters = static_cast<std::ptrdiff_t>(starts.size());
    const double room = box.width() - 2 * kMargin;
    const bool two_lines =
        characters > 1 && room / static_cast<double>(characters) < kSmallestTextSize;
    const std::ptrdiff_t per_line = two_lines ? (characters + 1) / 2 : characters;
    const double fitting = room / static_cast<double>(std::max<std::ptrdiff_t>(per_line, 1));
    const Font font = Font::system(std::clamp(fitting, kSmallestTextSize, kTextSize));
    const double line = font.line_height();
    std::vector<std::string> lines{std::string(text)};
    if (two_lines) {
        const std::size_t split = starts[static_cast<std::size_t>(per_line)];
        lines = {std::string(text.substr(0, split)), std::string(text.substr(split))};
    }
    double y = box.y() + (box.height() - line * static_cast<double>(lines.size())) / 2;
    for (const auto& words : lines) {
        p.draw_text(words, Rect(box.x(), y, box.width(), line), font, Color::rgb(0.6, 0.6, 0.6),
                    TextAlignment::Center, LineBreakMode::Clip, 1);
        y += line;
    }
    p.restore();
}

}  // namespace lx
