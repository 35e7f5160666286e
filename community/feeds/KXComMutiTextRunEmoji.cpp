#include "community/feeds/KXComMutiTextRunEmoji.h"

#include <algorithm>

#include "community/foundation/KXComResources.h"
#include "platform/graphics/Painter.h"

const std::vector<std::string>& KXComMutiTextRunEmoji::emojiStringArray() {
    static const std::vector<std::string> names = {"[smile]", "[cry]", "[hei]"};
    return names;
}

KXComMutiTextRuns KXComMutiTextRunEmoji::runsForAttributedString(lx::RichText& text) {
    KXComMutiTextRuns runs;
    const auto& names = emojiStringArray();
    // A name starts again at the latest "[" and ends at the next "]"; after a replacement the
    // scan goes on right after the space, so the emoji that follow are found too.
    std::size_t i = 0;
    std::size_t word_start = 0;
    bool in_word = false;
    while (i < text.length()) {
        // Brackets are ASCII: the byte at a character's start tells them apart.
        char c = text.text()[text.offsets().byte_offset(i)];
        if (c == '[') {
            in_word = true;
            word_start = i;
        }
        if (in_word && c == ']') {
            in_word = false;
            lx::TextRange range{word_start, i + 1 - word_start};
            std::string word = text.substring(range);
            if (std::find(names.begin(), names.end(), word) != names.end()) {
                text.replace(range, " ");
                auto run = std::make_shared<KXComMutiTextRunEmoji>(word, lx::Font::system(15),
                                                                   lx::Color::rgb(0, 0, 1),
                                                                   lx::TextRange{word_start, 1});
                run->setDrawSelf(true);
                run->decorateToAttributedString_range(text, run->range());
                runs.push_back(std::move(run));
                i = word_start + 1;
                continue;
            }
        }
        ++i;
    }
    return runs;
}

void KXComMutiTextRunEmoji::drawRunWithRect(lx::Painter& painter, lx::Rect rect) {
    if (auto image = KXComResources::image(text()))
        painter.draw_image(*image, rect);
}
