#pragma once

#include "platform/ui/SearchBar.h"

// A search bar without the platform's bar background, so the view behind it shows around the
// text field; a background picture, when given, is drawn over its bounds instead.
class KXComSearchBar : public lx::SearchBar {
public:
    explicit KXComSearchBar(lx::Rect frame = {});
    const char* class_name() const override { return "KXComSearchBar"; }

    const lx::ImageRef& bgImage() const { return bg_image_; }
    void setBgImage(lx::ImageRef image);

    // Ends editing, which hides the keyboard.
    void hidenKeyBoard();

    // A bar lower than the platform's keeps its field at least kFieldHeight high, taking the
    // room from the margins above and below.
    void layout_subviews() override;
    void draw(lx::Painter& painter) override;

    static constexpr double kFieldHeight = 28;

private:
    lx::ImageRef bg_image_;
};
