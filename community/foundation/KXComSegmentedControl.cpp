/*
 * Selects the first segment on creation and applies one font with two colours to the titles,
 * recording them in the public fields as it goes.
 */
#include "community/foundation/KXComSegmentedControl.h"

KXComSegmentedControl::KXComSegmentedControl(std::vector<std::string> items, lx::Rect frame)
    : lx::SegmentedControl(std::move(items), frame) {
    set_selected_segment_index(0);
}

void KXComSegmentedControl::setfont_titleColor_selectedColor(const lx::Font& font,
                                                             lx::Color title_color,
                                                             lx::Color selected_color) {
    titleFont = font;
    nomalTitleColor = title_color;
    selectedTitleColor = selected_color;
    // Both states share the font; only the colour differs.
    set_title_text_attributes({font, selected_color}, lx::ControlStateSelected);
    set_title_text_attributes({font, title_color}, lx::ControlStateNormal);
}
