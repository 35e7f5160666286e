#pragma once

#include <string>

#include "platform/graphics/Font.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInputClient.h"

namespace lx {

// Editable text of several lines, wrapped within the bounds less the insets. A tap makes it the
// first responder; keyboard text then arrives through TextInput. Typing appends at the end,
// return starts a new line and deleting removes the last composed character; each change sends
// editing-changed. When the text is taller than the view its end stays in view.
class TextView : public Control, public TextInputClient {
public:
    explicit TextView(Rect frame = {});

    const char* class_name() const override { return "TextView"; }

    const std::string& text() const { return text_; }
    // Sets the text without sending editing-changed.
    void set_text(std::string text);
    const Font& font() const { return font_; }
    void set_font(Font font);
    Color text_color() const { return text_color_; }
    void set_text_color(Color color);

    bool is_editing() const { return is_first_responder(); }

    // TextInputClient.
    void insert_text(const std::string& text) override;
    void delete_backward() override;
    void press_return() override;
    std::string copyable_text() const override { return text_; }

    bool can_become_first_responder() const override { return is_enabled(); }
    void touches_ended(const Touch& touch) override;
    void draw(Painter& painter) override;
    std::string visible_text() const override { return text_; }

    static constexpr double kInset = 5;

protected:
    void did_become_first_responder() override;
    void did_resign_first_responder() override;

private:
    void changed();

    std::string text_;
    Font font_ = Font::system(17);
    Color text_color_ = Color::black();
};

}  // namespace lx
