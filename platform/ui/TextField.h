#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInputClient.h"

namespace lx {

class TextBlock;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// One line of editable text. A tap makes it the first responder (asking the delegate first);
// keyboard text then arrives through TextInput. Typing appends at the end and deleting removes
// the last composed character; each change is offered to the delegate and, when made, sends
// editing-changed and the delegate's did-change. Return asks the delegate and sends
// editing-did-end-on-exit. Secure fields draw a bullet per character. The placeholder shows
// while the text is empty.
class TextField : public Control, public TextInputClient {
public:
    explicit TextField(Rect frame = {});
    ~TextField() override;

    const char* class_name() const override { return "TextField"; }

    const std::string& text() const { return text_; }
    // Sets the text without asking or telling the delegate.
    void set_text(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void set_placeholder(std::string placeholder);
    const Font& font() const { return font_; }
    void set_font(Font font);
    Color text_color() const { return text_color_; }
    void set_text_color(Color color);
    Color placeholder_color() const { return placeholder_color_; }
    void set_placeholder_color(Color color);
    TextAlignment text_alignment() const { return alignment_; }
    void set_text_alignment(TextAlignment alignment);
    bool is_secure_text_entry() const { return secure_; }
    void set_secure_text_entry(bool secure);
    TextBorderStyle border_style() const { return border_style_; }
    void set_border_style(TextBorderStyle style);
    // A view shown at the left edge (an icon, or padding); the text starts after it.
    const std::shared_ptr<View>& left_view() const { return left_view_; }
    void set_left_view(std::shared_ptr<View> view);

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<TextFieldDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    bool is_editing() const { return is_first_responder(); }
    // Where the text (or placeholder) is drawn, in bounds coordinates.
    Rect text_rect() const;

    // TextInputClient.
    void insert_text(const std::string& text) override;
    void delete_backward() override;
    void press_return() override;
    std::string copyable_text() const override { return secure_ ? std::string() : text_; }
    // Pasted line breaks become spaces: a one-line field keeps a pasted paragraph as one line.
    void paste(const std::string& text) override;

    bool can_become_first_responder() const override { return is_enabled(); }
    void touches_ended(const Touch& touch) override;
    void draw(Painter& painter) override;
    void layout_subviews() override;
    // What the screen shows: bullets for a secure field, so tree dumps never carry a password.
    std::string visible_text() const override {
        return text_.empty() ? placeholder_ : shown_text();
    }

protected:
    bool should_become_first_responder() override;
    bool should_resign_first_responder() override;
    void did_become_first_responder() override;
    void did_resign_first_responder() override;

private:
    // Offers a replacement of `range` to the delegate and makes it when allowed.
    void replace(TextRange range, const std::string& replacement);
    std::string shown_text() const;
    double text_inset() const;
    // The placeholder laid out for a text rect of `size`, kept while the placeholder, its
    // font, alignment and that size stay: an empty search field shows it on every frame.
    const TextBlock& placeholder_layout(Size size);
    void invalidate_placeholder_layout();

    std::string text_;
    std::string placeholder_;
    Font font_ = Font::system(17);
    Color text_color_ = Color::black();
    Color placeholder_color_ = Color::white(0.7);
    TextAlignment alignment_ = TextAlignment::Left;
    bool secure_ = false;
    TextBorderStyle border_style_ = TextBorderStyle::None;
    std::shared_ptr<View> left_view_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    std::unique_ptr<TextBlock> placeholder_layout_;
    Size placeholder_layout_size_;
};

}  // namespace lx
