/*
 * Lays out a status text, an arrow and a spinner, with the label frame chosen by the caller;
 * setLoadStatus records a state and hands it, with the recorded side, to setLoadStatus_IsPull.
 * show_loading and show_finished change parts of the strip without recording any state.
 */
#include "community/foundation/KXComStatusStrip.h"

#include "community/foundation/KXComArrowView.h"
#include "community/foundation/KXComResources.h"
#include "platform/ui/Label.h"
#include "platform/widgets/ActivityIndicatorView.h"

KXComStatusStrip::KXComStatusStrip(lx::Rect frame, lx::Rect label_frame) : lx::View(frame) {
    const double h = frame.height();
    status_label_ = lx::View::make<lx::Label>(label_frame);
    status_label_->set_text_alignment(lx::TextAlignment::Center);
    status_label_->set_font(KXComResources::font(15));
    // Spinner and arrow sit 45 above the bottom edge until setIsPull(false) centres them
    // vertically.
    spinner_ =
        lx::View::make<lx::ActivityIndicatorView>(lx::Rect(10, h - 45, 40, 40), lx::Color::gray());
    spinner_->set_autoresizing_mask(lx::AutoresizingFlexibleLeftMargin |
                                    lx::AutoresizingFlexibleRightMargin);
    arrow_ = lx::View::make<KXComArrowView>(lx::Rect(20, h - 45, 15, 35));
    arrow_->set_autoresizing_mask(lx::AutoresizingFlexibleRightMargin);
    add_subview(status_label_);
    add_subview(arrow_);
    add_subview(spinner_);
    set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
}

void KXComStatusStrip::setIsPull(bool is_pull) {
    is_pull_ = is_pull;
    if (is_pull)
        return;
    // E.g. bounds 320 × 60: label 60 from the left and 200 wide, spinner at y 10, arrow at y 12.5.
    const double w = bounds().width();
    const double h = bounds().height();
    status_label_->set_frame({60, 0, w - 120, h});
    spinner_->set_frame({10, (h - 40) / 2, 40, 40});
    arrow_->set_frame({20, (h - 35) / 2, 15, 35});
}

void KXComStatusStrip::setLoadStatus(int status) {
    load_status_ = status;
    setLoadStatus_IsPull(status, is_pull_);
}

void KXComStatusStrip::hidenVews() {
    status_label_->set_hidden(true);
    arrow_->set_hidden(true);
    spinner_->stop_animating();
}

// Leaves the label's hidden state as it is, so after hidenVews the loading text stays hidden.
void KXComStatusStrip::show_loading() {
    status_label_->set_text(KXComResources::string("kx_com_Loading", "正在加载"));
    arrow_->set_hidden(true);
    arrow_->set_rotation(0);
    spinner_->start_animating();
}

// Unhides the text without changing it, so the last text set stays.
void KXComStatusStrip::show_finished() {
    status_label_->set_hidden(false);
    arrow_->set_hidden(true);
    spinner_->stop_animating();
}
