#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Control.h"

namespace lx {

class TextBlock;

enum class ButtonType { Custom, System };

// A control with a title, an image and a background image per state. A value missing for the
// current state falls back to the normal state's. Image and title sit side by side (image
// first) inside the bounds less the content insets, placed by the content alignments; the
// title and image insets then move each of them (centre alignment moves by half the difference
// of opposite insets, as on the platform). The title is one line, cut in the middle when it
// does not fit.
class Button : public Control {
public:
    explicit Button(Rect frame = {}, ButtonType type = ButtonType::Custom);
    ~Button() override;

    const char* class_name() const override { return "Button"; }
    ButtonType button_type() const { return type_; }

    void set_title(std::string title, unsigned state = ControlStateNormal);
    std::optional<std::string> title_for_state(unsigned state) const;
    std::string current_title() const;

    void set_title_color(Color color, unsigned state = ControlStateNormal);
    std::optional<Color> title_color_for_state(unsigned state) const;
    Color current_title_color() const;

    void set_image(ImageRef image, unsigned state = ControlStateNormal);
    ImageRef image_for_state(unsigned state) const;
    ImageRef current_image() const;

    void set_background_image(ImageRef image, unsigned state = ControlStateNormal);
    ImageRef background_image_for_state(unsigned state) const;
    ImageRef current_background_image() const;

    const Font& title_font() const { return title_font_; }
    void set_title_font(Font font);

    EdgeInsets content_edge_insets() const { return content_insets_; }
    void set_content_edge_insets(EdgeInsets insets);
    EdgeInsets title_edge_insets() const { return title_insets_; }
    void set_title_edge_insets(EdgeInsets insets);
    EdgeInsets image_edge_insets() const { return image_insets_; }
    void set_image_edge_insets(EdgeInsets insets);

    // Where the current title and image are drawn, in bounds coordinates.
    Rect title_rect() const;
    Rect image_rect() const;

    Size size_that_fits(Size size) const override;
    void draw(Painter& painter) override;
    std::string visible_text() const override { return current_title(); }

protected:
    // An image or title larger than the button spills over its bounds.
    Rect drawing_rect() const override;

private:
    template <class T>
    static const T* lookup(const std::map<unsigned, T>& values, unsigned state);
    void layout_content(Rect& image_rect, Rect& title_rect) const;
    // The title laid out for its rect: kept across frames while the text and the rect's size
    // stay (the font's setter drops it).
    const TextBlock& title_block(const std::string& title, Size size);

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> title_colors_;
    std::map<unsigned, ImageRef> images_;
    std::map<unsigned, ImageRef> background_images_;
    Font title_font_ = Font::system(15);
    EdgeInsets content_insets_;
    EdgeInsets title_insets_;
    EdgeInsets image_insets_;
    std::unique_ptr<TextBlock> title_block_;
    std::string title_block_text_;
    Size title_block_size_;
};

}  // namespace lx
