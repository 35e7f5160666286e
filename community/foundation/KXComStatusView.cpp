/*
 * Shows a community list's load state as a centred text, an arrow picture and a spinner, choosing
 * texts by the state and by whether the view serves as pull-down head or pull-up foot.
 * setLoadStatus records the state and redraws through setLoadStatus_IsPull for the recorded side;
 * the next-page flag only changes the Done text.
 */
#include "community/foundation/KXComStatusView.h"

#include <cmath>

#include "community/foundation/KXComArrowView.h"
#include "community/foundation/KXComResources.h"
#include "platform/ui/Label.h"
#include "platform/widgets/ActivityIndicatorView.h"

KXComStatusView::KXComStatusView(lx::Rect frame) : lx::View(frame) {
    const double w = frame.width();
    const double h = frame.height();
    // These bottom-anchored frames are replaced at once by setIsPull(false) below, which centres
    // the parts vertically.
    status_label_ = lx::View::make<lx::Label>(lx::Rect(60, h - 55, w - 120, 50));
    status_label_->set_text_alignment(lx::TextAlignment::Center);
    status_label_->set_font(KXComResources::font(15));
    spinner_ =
        lx::View::make<lx::ActivityIndicatorView>(lx::Rect(10, h - 45, 40, 40), lx::Color::gray());
    spinner_->set_autoresizing_mask(lx::AutoresizingFlexibleLeftMargin |
                                    lx::AutoresizingFlexibleRightMargin);
    arrow_ = lx::View::make<KXComArrowView>(lx::Rect(20, h - 45, 15, 35));
    arrow_->set_autoresizing_mask(lx::AutoresizingFlexibleRightMargin);
    add_subview(status_label_);
    add_subview(arrow_);
    add_subview(spinner_);
    setIsPull(false);
    // Shows the idle foot text (fallback "上拉可以加载更多") with the arrow turned half round.
    setLoadStatus(KXComLoadStatusIdle);
    set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
}

void KXComStatusView::setIsPull(bool is_pull) {
    is_pull_ = is_pull;
    if (!is_pull)
        layout_as_foot();
}

void KXComStatusView::layout_as_foot() {
    const double w = bounds().width();
    // E.g. 375 × 60 bounds: label at x 60 and 255 wide, spinner at (10, 10), arrow at (20, 12.5).
    const double h = bounds().height();
    status_label_->set_frame({60, 0, w - 120, h});
    spinner_->set_frame({10, (h - 40) / 2, 40, 40});
    arrow_->set_frame({20, (h - 35) / 2, 15, 35});
}

void KXComStatusView::setLoadStatus(int status) {
    load_status_ = status;
    setLoadStatus_IsPull(status, is_pull_);
}

void KXComStatusView::setLoadStatus_IsPull(int status, bool is_pull) {
    // The arrow picture is loaded on the first state shown; when the file is missing, the load is
    // tried again on each call.
    if (!arrow_->image())
        arrow_->set_image(KXComResources::image("grayArrow1"));
    switch (status) {
        case KXComLoadStatusIdle:
            status_label_->set_hidden(false);
            status_label_->set_text(
                is_pull ? KXComResources::string("kx_com_pullDown_refresh", "下拉刷新")
                        : KXComResources::string("kx_com_pullUp_refresh", "上拉可以加载更多"));
            arrow_->set_hidden(false);
            // Idle turns the arrow half round; Release brings it back upright.
            arrow_->set_rotation(M_PI);
            break;
        // Release and Loading leave the label's hidden state as it is, so after hidenVews only
        // Idle, Done and LoginToRead bring the text back.
        case KXComLoadStatusRelease:
            status_label_->set_text(
                is_pull
                    ? KXComResources::string("kx_com_fingerUp_refresh", "松手即可刷新")
                    : KXComResources::string("kx_com_fingerUp_loadingMore", "松手即可加载更多"));
            arrow_->set_hidden(false);
            arrow_->set_rotation(0);
            break;
        // Loading hides the arrow and starts the spinner; only Done, LoginToRead and hidenVews
        // stop it.
        case KXComLoadStatusLoading:
            status_label_->set_text(KXComResources::string("kx_com_Loading", "正在加载"));
            arrow_->set_hidden(true);
            arrow_->set_rotation(0);
            spinner_->start_animating();
            break;
        case KXComLoadStatusDone:
            status_label_->set_hidden(false);
            // Head: refresh done; foot: "加载完成" when a next page is recorded, else the last-page
            // text. have_next_page_ is read now, so setHaveNextPage must come before Done is
            // shown.
            if (is_pull)
                status_label_->set_text(KXComResources::string("kx_com_refreshFinish", "刷新完成"));
            else if (have_next_page_)
                status_label_->set_text(KXComResources::string("kx_com_loadingFinish", "加载完成"));
            else
                status_label_->set_text(
                    KXComResources::string("kx_com_last_Page", "已经是最后一页了"));
            arrow_->set_hidden(true);
            arrow_->set_rotation(0);
            spinner_->stop_animating();
            break;
        case KXComLoadStatusLoginToRead:
            status_label_->set_hidden(false);
            status_label_->set_text(
                KXComResources::string("kx_com_login_read", "登录后可查看更多内容"));
            arrow_->set_hidden(true);
            spinner_->stop_animating();
            break;
        // Any other value changes nothing shown, though setLoadStatus has already recorded it.
        default:
            break;
    }
}

void KXComStatusView::hidenVews() {
    status_label_->set_hidden(true);
    arrow_->set_hidden(true);
    spinner_->stop_animating();
}
