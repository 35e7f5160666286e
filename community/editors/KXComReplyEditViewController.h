#pragma once

#include <functional>
#include <memory>
#include <string>

#include "community/editors/KXComPostReplyEditView.h"
#include "platform/ui/ViewController.h"

namespace lx {
class Label;
class TextView;
}  // namespace lx

// The full-screen editor of a comment on a post or a reply to one of its comments: one
// KXComPostReplyEditView, with the placeholder "回复 <name>:" in its empty text when there is a
// comment author to reply to. The editor sends nothing: its opener sets the blocks, presents it
// and dismisses it from the blocks.
class KXComReplyEditViewController : public lx::ViewController {
public:
    KXComReplyEditViewController() = default;

    const char* class_name() const override { return "KXComReplyEditViewController"; }

    // Set before the view loads.
    KXComPostReplyEditView::CommitBlock commitBlock;
    std::function<void()> cancelBlock;
    // The replied comment's author; empty for a comment on the post (no placeholder then).
    std::string commentcreator;

    const std::shared_ptr<KXComPostReplyEditView>& postReplyEditView() const {
        return postReplyEditView_;
    }
    const std::shared_ptr<lx::TextView>& textView() const { return textView_; }
    // Nothing without a comment author.
    const std::shared_ptr<lx::Label>& placeholderLabel() const { return placeholderLabel_; }

    // After every change of the text: the placeholder, then the panel's counter.
    void updateTextViewWord();

protected:
    void view_did_load() override;

private:
    void createPostReplyEditView();
    void createPlaceholderLabel();

    std::shared_ptr<KXComPostReplyEditView> postReplyEditView_;
    std::shared_ptr<lx::TextView> textView_;
    std::shared_ptr<lx::Label> placeholderLabel_;
};
