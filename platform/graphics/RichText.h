#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/UnicodeOffsets.h"

namespace lx {

// An object that a caller ties to a range of a RichText (a link, a mention, an inline image);
// a laid-out TextFrame hands it back for every glyph run it covers.
class TextRunObject {
public:
    virtual ~TextRunObject() = default;
};

// A box that stands in for the characters of a range: drawn as nothing by the text, it takes
// `width` and reaches `ascent` above and `descent` below the baseline (both positive).
struct InlineBox {
    double ascent = 0;
    double descent = 0;
    double width = 0;
    friend bool operator==(const InlineBox&, const InlineBox&) = default;
};

// A UTF-8 text with a font, a colour, a run object and an inline box for every character, set
// by ranges in UTF-16 units, and one paragraph style (line spacing) for the whole. Ranges that
// run past the end are cut to the text; ill-formed UTF-8 is replaced by U+FFFD. A plain value
// built and read on one thread; run objects are shared, not copied.
class RichText {
public:
    RichText() = default;
    RichText(std::string_view text, const Font& font, Color color);

    const std::string& text() const { return text_; }
    // In UTF-16 units.
    std::size_t length() const { return offsets_.utf16_length(); }
    bool empty() const { return text_.empty(); }
    const UnicodeOffsets& offsets() const { return offsets_; }

    void set_font(TextRange range, const Font& font);
    void set_color(TextRange range, Color color);
    void set_run_object(TextRange range, std::shared_ptr<TextRunObject> object);
    void set_inline_box(TextRange range, InlineBox box);
    // Points added between lines.
    void set_line_spacing(double spacing) { line_spacing_ = spacing; }
    double line_spacing() const { return line_spacing_; }

    // The characters of `range` replaced by `replacement`, which takes the style of the
    // range's first character (or of the text's end).
    void replace(TextRange range, std::string_view replacement);

    Font font_at(std::size_t index) const;
    Color color_at(std::size_t index) const;
    std::shared_ptr<TextRunObject> run_object_at(std::size_t index) const;
    std::optional<InlineBox> inline_box_at(std::size_t index) const;

    // The text of a range, whole characters only.
    std::string substring(TextRange range) const;

    // Consecutive characters that share every attribute, in bytes of text().
    struct Span {
        std::size_t start_byte = 0;
        std::size_t end_byte = 0;
        Font font;
        Color color;
        std::shared_ptr<TextRunObject> object;
        std::optional<InlineBox> box;
    };
    std::vector<Span> spans() const;

private:
    struct Style {
        Font font;
        Color color;
        std::shared_ptr<TextRunObject> object;
        std::optional<InlineBox> box;
        friend bool operator==(const Style&, const Style&) = default;
    };

    template <class Change>
    void restyle(TextRange range, Change change);

    std::string text_;
    UnicodeOffsets offsets_{std::string_view()};
    // One style per UTF-16 unit: texts here are post-sized, and this keeps range edits exact.
    std::vector<Style> styles_;
    Font base_font_;
    Color base_color_ = Color::black();
    double line_spacing_ = 0;
};

}  // namespace lx
