#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/View.h"

namespace lx {

class TextBlock;

// Read-only text. The text is laid out within the bounds' width (one line unless
// number_of_lines says otherwise; 0 means as many as the height holds) and drawn vertically
// centred in the bounds. A one-line label may shrink its font to fit its width, down to a
// smallest size (minimum_scale_factor times the font's); a text still too wide at that size is
// cut as the line break mode says. Labels take no touches unless told to. A label lays its text
// out once and keeps the layout for drawing and for text_rect until its text, font, line or
// fitting settings or bounds size change.
class Label : public View {
public:
    explicit Label(Rect frame = {});
    ~Label() override;

    const char* class_name() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const Font& font() const { return font_; }
    void set_font(Font font);
    Color text_color() const { return text_color_; }
    void set_text_color(Color color);
    TextAlignment text_alignment() const { return alignment_; }
    void set_text_alignment(TextAlignment alignment);
    int number_of_lines() const { return number_of_lines_; }
    void set_number_of_lines(int lines);
    LineBreakMode line_break_mode() const { return line_break_mode_; }
    void set_line_break_mode(LineBreakMode mode);
    // Shrinking applies to one-line labels only, and only with a minimum scale factor above 0
    // (0, the default, keeps the font's size: there is nothing it may shrink to).
    bool adjusts_font_size_to_fit_width() const { return adjusts_font_size_to_fit_width_; }
    void set_adjusts_font_size_to_fit_width(bool adjusts);
    // Clamped to [0, 1].
    double minimum_scale_factor() const { return minimum_scale_factor_; }
    void set_minimum_scale_factor(double factor);
    // The font the text is drawn in: font(), or a smaller size of it that fits the width.
    Font drawn_font() const;

    // Where the text is drawn, in bounds coordinates.
    Rect text_rect() const;

    // One-line labels answer the text's full width; wrapping labels wrap within the given width
    // (the bounds' width for size_to_fit).
    Size size_that_fits(Size size) const override;
    void draw(Painter& painter) override;
    std::string visible_text() const override { return text_; }

    // The geometry every label shares, for labels that lay their text out themselves: the
    // container text is laid out in within `bounds`; the rect a laid-out block is drawn in,
    // vertically centred; and where text in fonts up to `largest_font_size` may draw, found
    // without laying anything out.
    static TextContainer container_for(const Rect& bounds,
                                       int number_of_lines,
                                       LineBreakMode mode,
                                       TextAlignment alignment);
    static Rect centred_text_rect(const Rect& bounds, const TextBlock& block);
    static Rect drawing_rect_for(const Rect& bounds, double largest_font_size);

protected:
    // Text taller than the bounds is centred on them and reaches past them; it is never more
    // than the bounds' height or one line.
    Rect drawing_rect() const override;

private:
    // The kept layout for the current bounds size, laid out when missing.
    const TextBlock* layout() const;
    // Setters that change how the text is laid out drop the kept layout.
    void invalidate_layout();
    // The font for a layout within `width`: shrunk to fit when the label shrinks its text.
    Font fitted_font(double width) const;

    std::string text_;
    Font font_ = Font::system(17);
    Color text_color_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    int number_of_lines_ = 1;
    LineBreakMode line_break_mode_ = LineBreakMode::TruncateTail;
    bool adjusts_font_size_to_fit_width_ = false;
    double minimum_scale_factor_ = 0;
    // Pango objects of the main thread, like every view.
    mutable std::unique_ptr<TextBlock> layout_;
    mutable Size layout_size_;
    mutable Font layout_font_;
};

}  // namespace lx
