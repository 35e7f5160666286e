#pragma once

#include <string>

namespace lx {

// A view that takes keyboard text while it is the first responder.
class TextInputClient {
public:
    virtual ~TextInputClient() = default;

    // Text typed or committed by the input method (UTF-8).
    virtual void insert_text(const std::string& text) = 0;
    // Deletes the composed character before the caret.
    virtual void delete_backward() = 0;
    virtual void press_return() = 0;
};

}  // namespace lx
