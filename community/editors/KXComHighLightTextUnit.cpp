/*
 * Builds a highlight unit field by field, moving the word and font in and copying the colour and
 * range.
 */
#include "community/editors/KXComHighLightTextUnit.h"

KXComHighLightTextUnit KXComHighLightTextUnit::textUnitWithText_font_textColor_range(
    std::string text,
    lx::Font font,
    lx::Color textColor,
    lx::TextRange range) {
    KXComHighLightTextUnit unit;
    unit.text = std::move(text);
    unit.font = std::move(font);
    unit.textColor = textColor;
    unit.range = range;
    return unit;
}
