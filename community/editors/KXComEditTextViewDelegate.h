#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/TextRange.h"

class KXComEditTextView;

// What a KXComEditTextView tells its owner. Every operation is optional.
class KXComEditTextViewDelegate {
public:
    virtual ~KXComEditTextViewDelegate() = default;

    // After a highlight pass, with the check words still found in the text (in check-word
    // order); the answer becomes the view's check words. Nothing (the default) leaves them.
    virtual std::optional<std::vector<std::string>> editTextViewDidUpdate_matchWords(
        KXComEditTextView&,
        const std::vector<std::string>& /*matched*/) {
        return std::nullopt;
    }
    // A non-empty replacement within the limit is about to go in; false keeps it out. Calling
    // `complection` makes the view run its change handling again.
    virtual bool editTextView_shouldChangeTextInRange_replacementText_complection(
        KXComEditTextView&,
        lx::TextRange /*range*/,
        const std::string& /*replacement*/,
        std::function<void()> /*complection*/) {
        return true;
    }
    virtual void editTextViewDidChangeSelection(KXComEditTextView&) {}
    virtual void editTextViewDidEndEditing(KXComEditTextView&) {}
};
