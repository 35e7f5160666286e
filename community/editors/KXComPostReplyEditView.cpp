#include "community/editors/KXComPostReplyEditView.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/widgets/ToastView.h"

namespace {

constexpr double kMargin = 10;
constexpr double kButtonWidth = 60;

lx::Color hex(const char* value) {
    return KXComTools::colorWithHexString(value);
}

std::shared_ptr<lx::Button> bar_button(const std::string& title, lx::Color selected) {
    auto button = lx::View::make<lx::Button>();
    button->set_title(title);
    button->set_title_font(KXComResources::font(15));
    button->set_title_color(hex("#666666"));
    button->set_title_color(selected, lx::ControlStateSelected);
    return button;
}

void show_toast(const std::string& text) {
    lx::ToastView::make_text(text)->show();
}

}  // namespace

KXComPostReplyEditView::KXComPostReplyEditView(lx::Rect frame) : lx::View(frame) {
    set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    contentView_ = lx::View::make();
    contentView_->set_background_color(lx::Color::white());
    add_subview(contentView_);

    cancelButton_ = bar_button(KXComResources::string("kx_com_cancel", "取消"), hex("#666666"));
    cancelButton_->add_action(lx::ControlEventTouchUpInside, [this](lx::Control&) { cancel(); });
    // Send turns blue (selected) once there is text to send.
    commitButton_ = bar_button(KXComResources::string("kx_com_send", "发送"), hex("#4A90E2"));
    commitButton_->add_action(lx::ControlEventTouchUpInside, [this](lx::Control&) { commit(); });
    barLine_ = lx::View::make();
    barLine_->set_background_color(hex("#EEEFF3"));

    textView_ = lx::View::make<lx::TextView>();
    textView_->set_font(KXComResources::font(15));
    textView_->set_text_color(hex("#333333"));

    textCountMarker_ = lx::View::make<lx::Label>();
    textCountMarker_->set_font(KXComResources::font(12));
    textCountMarker_->set_text_alignment(lx::TextAlignment::Right);
    textCountMarker_->set_text_color(hex("#A5A5A5"));

    for (const auto& view : std::initializer_list<std::shared_ptr<lx::View>>{
             cancelButton_, commitButton_, barLine_, textView_, textCountMarker_})
        contentView_->add_subview(view);
}

void KXComPostReplyEditView::layout_subviews() {
    // The content area fills the panel: the platform has no on-screen keyboard to make room for.
    const double width = bounds().width();
    const double height = bounds().height();
    contentView_->set_frame(bounds());
    cancelButton_->set_frame(lx::Rect(kMargin, 0, kButtonWidth, kBarHeight));
    commitButton_->set_frame(lx::Rect(width - kMargin - kButtonWidth, 0, kButtonWidth, kBarHeight));
    barLine_->set_frame(lx::Rect(0, kBarHeight, width, 1));
    textView_->set_frame(lx::Rect(kMargin, kBarHeight + 1, width - 2 * kMargin,
                                  std::max(0.0, height - kBarHeight - 1 - kCounterHeight)));
    textCountMarker_->set_frame(
        lx::Rect(kMargin, height - kCounterHeight, width - 2 * kMargin, kCounterHeight));
}

void KXComPostReplyEditView::displayWithMaxLength_commitBlock_cancelBlock(
    unsigned long max_length,
    CommitBlock commit,
    std::function<void()> cancel) {
    maxLength_ = max_length;
    commitBlock_ = std::move(commit);
    cancelBlock_ = std::move(cancel);
    textViewDidChange();
    textView_->become_first_responder();
}

void KXComPostReplyEditView::textViewDidChange() {
    const auto length = KXComTools::getStringLengthWithString(textView_->text());
    textCountMarker_->set_text(std::to_string(length) + "/" + std::to_string(maxLength_));
    const bool too_long = static_cast<unsigned long>(length) > maxLength_;
    textCountMarker_->set_text_color(too_long ? lx::Color::red() : hex("#A5A5A5"));
    commitButton_->set_selected(!textView_->text().empty());
}

void KXComPostReplyEditView::commit() {
    const std::string text = textView_->text();
    if (text.empty()) {
        show_toast(KXComResources::string("kx_com_empty_relpyContent", "回复内容不能为空"));
        return;
    }
    if (static_cast<unsigned long>(KXComTools::getStringLengthWithString(text)) > maxLength_) {
        show_toast(KXComResources::fill(
            KXComResources::string("kx_com_relpyContent_maxnumber_template", "回复长度最多为%lu"),
            std::to_string(maxLength_)));
        return;
    }
    // The block dismisses the screen that holds the panel.
    auto keep = shared_from_this();
    if (commitBlock_)
        commitBlock_(text, {});
    leave();
}

void KXComPostReplyEditView::cancel() {
    auto keep = shared_from_this();
    leave();
    if (cancelBlock_)
        cancelBlock_();
}

void KXComPostReplyEditView::leave() {
    textView_->resign_first_responder();
    remove_from_superview();
}
