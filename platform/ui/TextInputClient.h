#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Color.h"

namespace lx {

class View;

// A view that takes keyboard text while it is the first responder.
//
// While it is, the Keyboard shows at the bottom of its window: its input view when it has one
// (a custom keyboard such as an emoji panel) in place of the system keyboard, and its accessory
// view (a tool bar) riding on top. Changing either takes effect the next time the view becomes
// the first responder, as on the platform: to swap keyboards, set the view and make the input
// give up the focus and take it again.
class TextInputClient {
public:
    virtual ~TextInputClient() = default;

    // Text typed or committed by the input method (UTF-8).
    virtual void insert_text(const std::string& text) = 0;
    // Deletes the composed character before the caret.
    virtual void delete_backward() = 0;
    virtual void press_return() = 0;
    // Text the input method is still composing: it replaces the earlier marked text (or the
    // selection) and stays marked until typed text or unmark_text commits it. An empty text
    // takes the marked text away. Views without marked text ignore both.
    virtual void set_marked_text(const std::string& /*text*/) {}
    virtual void unmark_text() {}
    // What the edit menu's Copy takes: the whole text, as there is no selection (nothing from a
    // field that hides what is typed).
    virtual std::string copyable_text() const = 0;
    // The edit menu's Paste: the text goes in as typed.
    virtual void paste(const std::string& text) { insert_text(text); }

    const std::shared_ptr<View>& input_view() const { return input_view_; }
    void set_input_view(std::shared_ptr<View> view) { input_view_ = std::move(view); }
    const std::shared_ptr<View>& input_accessory_view() const { return input_accessory_view_; }
    void set_input_accessory_view(std::shared_ptr<View> view) {
        input_accessory_view_ = std::move(view);
    }

    // The caret every text input draws while it is editing.
    static constexpr Color kCaretColor = Color::rgb255(0, 122, 255);
    static constexpr double kCaretWidth = 2;

private:
    std::shared_ptr<View> input_view_;
    std::shared_ptr<View> input_accessory_view_;
};

}  // namespace lx
