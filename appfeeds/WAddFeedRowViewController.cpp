/*
 * Implements the shared one-row composer. initView builds a title, a labelled slot row sized by
 * slots_ and a description; failed_check tests the title and then the row; get_json writes one
 * block named and typed by the subclass.
 */
#include "appfeeds/WAddFeedRowViewController.h"

#include "platform/ui/TextField.h"

void WAddFeedRowViewController::initView(const std::string& row_label) {
    const double width = content_width();
    text_title_ = add_title_field("标题");
    add_row_label(lx::Rect(10, 45, width - 20, 18), row_label);
    std::weak_ptr<WAddFeedRowViewController> weak =
        std::static_pointer_cast<WAddFeedRowViewController>(shared_from_this());
    // The row length comes from slots_, so set_slot_count must run before initView; buttons sit at
    // y = 68.
    btns_ = add_slot_buttons(static_cast<int>(slots_->size()), 68, kTagBase, [weak](int index) {
        if (auto self = weak.lock())
            self->action_pick(index);
    });
    text_des_ = add_des_field(lx::Rect(20, 108, width - 40, 25));
    redraw_skills();
}

void WAddFeedRowViewController::resign_all() {
    // The fields are null before the view loads. No offset is reset here, because this composer
    // never moves its view.
    if (!text_title_)
        return;
    text_title_->resign_first_responder();
    text_des_->resign_first_responder();
}

std::optional<std::string> WAddFeedRowViewController::failed_check() {
    if (auto message = check_title(*text_title_))
        return message;
    if (!check_must_add_ok(*slots_))
        return incomplete_message();
    return std::nullopt;
}

std::optional<std::string> WAddFeedRowViewController::get_json() {
    // There is one block, built from the subclass's block_name, the description and the slots.
    auto blocks = nlohmann::json::array({block(block_name(), text_des_->text(), slots_.get())});
    return post_text(text_title_->text(), type_key(), blocks);
}
