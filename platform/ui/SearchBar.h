#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace lx {

class TextField;

// A search field on a bar: a rounded white text field inset in the bar, over the bar's
// background, which is a light grey fill unless a background image replaces it (an image that
// is fully clear leaves the bar transparent).
class SearchBar : public View {
public:
    explicit SearchBar(Rect frame = {});
    const char* class_name() const override { return "SearchBar"; }

    const std::shared_ptr<TextField>& text_field() const { return field_; }
    std::string text() const;
    void set_placeholder(std::string placeholder);

    const ImageRef& background_image() const { return background_image_; }
    void set_background_image(ImageRef image);

    void layout_subviews() override;
    void draw(Painter& painter) override;

    static constexpr double kFieldInset = 8;
    static const Color kBarColor;

private:
    std::shared_ptr<TextField> field_;
    ImageRef background_image_;
};

}  // namespace lx
