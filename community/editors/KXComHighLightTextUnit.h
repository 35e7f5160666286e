#pragma once

#include <string>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

// One check word as a highlight pass found it: the word, the font and colour it was drawn in,
// and its first occurrence in the text (UTF-16 units).
struct KXComHighLightTextUnit {
    static KXComHighLightTextUnit textUnitWithText_font_textColor_range(std::string text,
                                                                        lx::Font font,
                                                                        lx::Color textColor,
                                                                        lx::TextRange range);

    std::string text;
    lx::Font font;
    lx::Color textColor;
    lx::TextRange range;
};
