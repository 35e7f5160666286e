#pragma once

#include <memory>
#include <string>

namespace lx {

class TextInputClient;

// Where the host hands keyboard and input-method text: to the first responder when it takes
// text (a focused text field). Each call answers whether a view took it.
class TextInput {
public:
    static bool insert_text(const std::string& text);
    static bool delete_backward();
    static bool press_return();
    static bool set_marked_text(const std::string& text);
    // A phone keyboard's next key: the keyboard moves to the next text input of the screen in
    // reading order (top to bottom, then left to right), or the previous one, round the ends.
    static bool focus_next(bool backwards = false);
    // The edit menu's Copy and Paste, through the general pasteboard.
    static bool copy();
    static bool paste();

    // The view taking text now, or nothing (the host may show its input method only then).
    static std::shared_ptr<TextInputClient> focused_client();
};

}  // namespace lx
