#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/AttributedText.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/View.h"

namespace lx {

class TextBlock;

// A read-only label whose characters may each have their own font and colour. The text takes
// the label's font and colour; styles set for UTF-16 ranges lie on top, later ones winning
// where they overlap, and stay in place when the text, font or colour change (a range past the
// end of a shorter text is cut to it). Laid out and drawn like Label: within the bounds' width,
// one line unless number_of_lines says otherwise, vertically centred. The label keeps its text
// laid out for drawing and for text_rect until the text, a style or the bounds' size change.
class StyledTextLabel : public View {
public:
    explicit StyledTextLabel(Rect frame = {});
    ~StyledTextLabel() override;

    const char* class_name() const override { return "StyledTextLabel"; }

    const std::string& text() const { return styled_.text(); }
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

    void set_font_for_range(TextRange range, Font font);
    void set_color_for_range(TextRange range, Color color);
    // Drops every range style; the whole text takes the label's font and colour again.
    void clear_range_styles();

    // The text with every style applied, as it is drawn.
    const AttributedText& styled_text() const { return styled_; }

    // Where the text is drawn, in bounds coordinates.
    Rect text_rect() const;

    Size size_that_fits(Size size) const override;
    void draw(Painter& painter) override;
    std::string visible_text() const override { return text(); }

protected:
    // Text taller than the bounds is centred on them and reaches past them.
    Rect drawing_rect() const override;

private:
    struct RangeStyle {
        TextRange range;
        std::optional<Font> font;
        std::optional<Color> color;
    };

    void restyle();
    // The kept layout for the current bounds size, laid out when missing; the styles and
    // the setters that change how the text is laid out drop it.
    const TextBlock* layout() const;
    void invalidate_layout();

    std::string plain_;
    Font font_ = Font::system(17);
    Color text_color_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    int number_of_lines_ = 1;
    LineBreakMode line_break_mode_ = LineBreakMode::TruncateTail;
    std::vector<RangeStyle> range_styles_;
    AttributedText styled_;
    mutable std::unique_ptr<TextBlock> layout_;
    mutable Size layout_size_;
};

}  // namespace lx
