#include "community/editors/KXComReplyEditViewController.h"

#include "community/foundation/KXComResources.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "services/community/CommunitySession.h"

void KXComReplyEditViewController::view_did_load() {
    set_prefers_status_bar_hidden(true);
    view()->set_background_color(lx::Color::white());
    createPostReplyEditView();
    const auto limit = CommunitySession::shareInstance().maxCommentLength();
    postReplyEditView_->displayWithMaxLength_commitBlock_cancelBlock(
        static_cast<unsigned long>(std::max(limit, 0)), commitBlock, cancelBlock);
    textView_ = postReplyEditView_->textView();
    if (!commentcreator.empty())
        createPlaceholderLabel();
    std::weak_ptr<KXComReplyEditViewController> weak =
        std::static_pointer_cast<KXComReplyEditViewController>(shared_from_this());
    textView_->add_action(lx::ControlEventEditingChanged, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->updateTextViewWord();
    });
}

void KXComReplyEditViewController::createPostReplyEditView() {
    postReplyEditView_ = lx::View::make<KXComPostReplyEditView>(view()->bounds());
    view()->add_subview(postReplyEditView_);
    postReplyEditView_->layout_if_needed();
}

void KXComReplyEditViewController::createPlaceholderLabel() {
    placeholderLabel_ = lx::View::make<lx::Label>(
        lx::Rect(lx::TextView::kInset, -lx::TextView::kInset, textView_->bounds().width(), 40));
    placeholderLabel_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    placeholderLabel_->set_font(textView_->font());
    placeholderLabel_->set_background_color(lx::Color::clear());
    placeholderLabel_->set_text_color(lx::Color::gray());
    placeholderLabel_->set_text(KXComResources::fill(
        KXComResources::string("kx_com_replyCreator_template", "回复 %@:"), commentcreator));
    // Touches reach the text view under it.
    placeholderLabel_->set_user_interaction_enabled(false);
    textView_->add_subview(placeholderLabel_);
}

void KXComReplyEditViewController::updateTextViewWord() {
    if (placeholderLabel_)
        placeholderLabel_->set_hidden(!textView_->text().empty());
    postReplyEditView_->textViewDidChange();
}
