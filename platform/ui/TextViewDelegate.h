#pragma once

#include <string>

#include "platform/foundation/TextRange.h"

namespace lx {

class TextView;

// What a text view asks of and tells its delegate. Every operation is optional.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;

    virtual bool text_view_should_begin_editing(TextView&) { return true; }
    virtual void text_view_did_begin_editing(TextView&) {}
    virtual bool text_view_should_end_editing(TextView&) { return true; }
    virtual void text_view_did_end_editing(TextView&) {}
    // Typing or the input method is about to replace `range` (UTF-16 units) of the text with
    // `replacement`; false keeps the text as it is.
    virtual bool text_view_should_change_text(TextView&,
                                              TextRange /*range*/,
                                              const std::string& /*replacement*/) {
        return true;
    }
    // The text changed by typing or the input method (not by set_text).
    virtual void text_view_did_change(TextView&) {}
    // The selection or the caret moved.
    virtual void text_view_did_change_selection(TextView&) {}
};

}  // namespace lx
