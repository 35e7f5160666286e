#pragma once

#include <string>

#include "platform/foundation/TextRange.h"

namespace lx {

class TextField;

// What a text field asks of and tells its delegate. Every operation is optional.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool text_field_should_begin_editing(TextField&) { return true; }
    virtual void text_field_did_begin_editing(TextField&) {}
    virtual bool text_field_should_end_editing(TextField&) { return true; }
    virtual void text_field_did_end_editing(TextField&) {}
    // Typing is about to replace `range` (UTF-16 units) of the text with `replacement`;
    // false keeps the text as it is.
    virtual bool text_field_should_change_characters(TextField&,
                                                     TextRange /*range*/,
                                                     const std::string& /*replacement*/) {
        return true;
    }
    // The text changed by typing (not by set_text).
    virtual void text_field_did_change(TextField&) {}
    // The return key was pressed.
    virtual bool text_field_should_return(TextField&) { return true; }
};

}  // namespace lx
