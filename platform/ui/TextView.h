#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/AttributedText.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInputClient.h"
#include "platform/ui/TextViewDelegate.h"

namespace lx {

// Editable text of several lines, wrapped within the bounds less the insets, with a selection,
// the input method's marked text and a placeholder shown while the text is empty. A tap makes
// it the first responder (asking the delegate first) and puts the caret at the character
// boundary nearest to the tap; keyboard text then arrives through TextInput and replaces the
// selection. Every change by typing is offered to the delegate first and, once made, sends
// editing-changed and the delegate's did-change. Positions and ranges are in UTF-16 units and
// never split a composed character.
//
// The text is drawn from an attributed copy: owners colour ranges of it (set_attributed_text)
// and every change of the text by typing or set_text starts again from the view's font and
// colour. While editing, the view keeps the caret in view by moving its content offset.
class TextView : public Control, public TextInputClient {
public:
    explicit TextView(Rect frame = {});

    const char* class_name() const override { return "TextView"; }

    const std::string& text() const { return text_; }
    // Sets the text without asking or telling the delegate; the caret goes to the end and any
    // marked text becomes plain text.
    void set_text(std::string text);
    // The styled text as drawn.
    const AttributedText& attributed_text() const { return attributed_; }
    // Restyles the text. A different text replaces the text as set_text does; the same text
    // keeps the selection.
    void set_attributed_text(AttributedText text);

    const Font& font() const { return font_; }
    void set_font(Font font);
    Color text_color() const { return text_color_; }
    void set_text_color(Color color);
    TextAlignment text_alignment() const { return alignment_; }
    void set_text_alignment(TextAlignment alignment);
    const std::string& placeholder() const { return placeholder_; }
    void set_placeholder(std::string placeholder);
    Color placeholder_color() const { return placeholder_color_; }
    void set_placeholder_color(Color color);

    // A view that is not editable shows its text and never takes the keyboard.
    bool is_editable() const { return editable_; }
    void set_editable(bool editable);
    // A view that does not scroll always shows the start of its text.
    bool is_scroll_enabled() const { return scroll_enabled_; }
    void set_scroll_enabled(bool enabled);
    // How far the text is moved up to keep the caret in view.
    Point content_offset() const { return content_offset_; }

    // Clamped to the text and widened to whole composed characters; tells the delegate.
    TextRange selected_range() const { return selection_; }
    void set_selected_range(TextRange range);
    // The input method's text still being composed, if any.
    const std::optional<TextRange>& marked_range() const { return marked_; }
    bool has_marked_text() const { return marked_.has_value(); }

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    bool is_editing() const { return is_first_responder(); }
    // The caret's rectangle in bounds coordinates (at the selection's end).
    Rect caret_rect() const;
    // The text position nearest to a point in bounds coordinates.
    std::size_t position_at(Point point) const;

    // TextInputClient. Typing replaces the marked text, else the selection.
    void insert_text(const std::string& text) override;
    void delete_backward() override;
    void press_return() override;
    void set_marked_text(const std::string& text) override;
    void unmark_text() override;
    // The selected text, or the whole text when nothing is selected.
    std::string copyable_text() const override;

    bool can_become_first_responder() const override { return is_enabled() && editable_; }
    void touches_ended(const Touch& touch) override;
    void draw(Painter& painter) override;
    void layout_subviews() override;
    std::string visible_text() const override { return text_.empty() ? placeholder_ : text_; }

    // Between the bounds and the text on every side.
    static constexpr double kInset = 5;

protected:
    bool should_become_first_responder() override;
    bool should_resign_first_responder() override;
    void did_become_first_responder() override;
    void did_resign_first_responder() override;

private:
    // Offers the replacement to the delegate and makes it when allowed; answers whether it was
    // made. The new marked range is `mark` within the replacement (nothing: no marked text).
    bool replace(TextRange range, const std::string& replacement, bool mark);
    // The text starts again from the view's font and colour.
    void restyle();
    void selection_changed();
    void scroll_caret_into_view();
    Rect text_area() const;
    TextContainer container() const;

    std::string text_;
    Font font_ = Font::system(17);
    Color text_color_ = Color::black();
    // Made from the font and colour above, so it comes after them.
    AttributedText attributed_;
    std::string placeholder_;
    Color placeholder_color_ = Color::white(0.7);
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    bool scroll_enabled_ = true;
    Point content_offset_;
    TextRange selection_;
    std::optional<TextRange> marked_;
    std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace lx
