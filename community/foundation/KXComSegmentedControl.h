#pragma once

#include <string>
#include <vector>

#include "platform/ui/SegmentedControl.h"

// The platform's segmented control with a settable title font and colours. The three fields
// only record values; the titles change only through setfont_titleColor_selectedColor.
class KXComSegmentedControl : public lx::SegmentedControl {
public:
    explicit KXComSegmentedControl(std::vector<std::string> items, lx::Rect frame = {});
    const char* class_name() const override { return "KXComSegmentedControl"; }

    lx::Color selectedTitleColor = lx::Color::white();
    lx::Color nomalTitleColor = lx::Color::blue();
    lx::Font titleFont = lx::Font::system(14);

    void setfont_titleColor_selectedColor(const lx::Font& font,
                                          lx::Color title_color,
                                          lx::Color selected_color);
};
