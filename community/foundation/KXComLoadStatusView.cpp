#include "community/foundation/KXComLoadStatusView.h"

#include <cairo.h>

#include <chrono>
#include <cmath>

#include "community/foundation/KXComArrowView.h"
#include "community/foundation/KXComResources.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Label.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "services/community/CommunitySession.h"

namespace {

std::shared_ptr<lx::Label> centred_label(lx::Rect frame, double nominal_size) {
    auto label = lx::View::make<lx::Label>(frame);
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_font(KXComResources::font(nominal_size));
    label->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    return label;
}

}  // namespace

KXComLoadStatusView::KXComLoadStatusView(lx::Rect frame) : lx::View(frame) {
    const double w = frame.width();
    const double h = frame.height();
    status_label_ = centred_label({60, h - 55, w - 120, 100.0 / 3}, 15);
    date_label_ = centred_label({60, h - 55 + 100.0 / 3, w - 120, 50.0 / 3}, 10);
    spinner_ =
        lx::View::make<lx::ActivityIndicatorView>(lx::Rect(10, h - 45, 40, 40), lx::Color::gray());
    spinner_->set_autoresizing_mask(lx::AutoresizingFlexibleLeftMargin |
                                    lx::AutoresizingFlexibleRightMargin);
    arrow_ = lx::View::make<KXComArrowView>(lx::Rect(20, h - 45, 15, 35));
    arrow_->set_autoresizing_mask(lx::AutoresizingFlexibleRightMargin);
    add_subview(date_label_);
    add_subview(status_label_);
    add_subview(arrow_);
    add_subview(spinner_);
    set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    setIsPull(true);
    setLoadStatus(0);
    line_ = lx::View::make<lx::View>(lx::Rect(0, h - 0.5, w, 0.5));
    line_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    line_->set_background_color(lx::Color::rgb(0.78, 0.78, 0.80));
    add_subview(line_);
}

void KXComLoadStatusView::setIsPull(bool is_pull) {
    is_pull_ = is_pull;
    if (is_pull)
        return;
    const double w = bounds().width();
    const double h = bounds().height();
    date_label_->set_hidden(true);
    status_label_->set_frame({60, 0, w - 120, h});
    spinner_->set_frame({10, (h - 40) / 2, 40, 40});
    arrow_->set_frame({20, (h - 35) / 2, 15, 35});
    if (line_)
        line_->set_hidden(true);
}

void KXComLoadStatusView::load_arrow() {
    if (arrow_image_)
        return;
    arrow_image_ = KXComResources::image("grayArrow1");
    turned_arrow_image_ = image_rotation(arrow_image_, 1);
}

void KXComLoadStatusView::setLoadStatus(int status) {
    load_status_ = status;
    setLoadStatus_IsPull(status, is_pull_);
}

void KXComLoadStatusView::setLoadStatus_IsPull(int status, bool is_pull) {
    load_arrow();
    switch (status) {
        case 0:
            arrow_->set_hidden(false);
            status_label_->set_hidden(false);
            if (is_pull) {
                // The time of the last finished refresh (before one, when the strip was made);
                // it no longer moves on with every scroll movement.
                if (last_refresh_time_.empty())
                    last_refresh_time_ = nowDateString();
                date_label_->set_hidden(false);
                date_label_->set_text(last_refresh_time_);
                status_label_->set_text(
                    KXComResources::string("kx_com_pullDown_refresh", "下拉刷新"));
                arrow_->set_image(arrow_image_);
            } else {
                status_label_->set_text(
                    KXComResources::string("kx_com_pullUp_refresh", "上拉可以加载更多"));
                arrow_->set_image(turned_arrow_image_);
            }
            break;
        case 1:
            arrow_->set_hidden(false);
            arrow_->setRotation_animated(is_pull ? -2 : 2, true);
            status_label_->set_text(
                is_pull
                    ? KXComResources::string("kx_com_fingerUp_refresh", "松手即可刷新")
                    : KXComResources::string("kx_com_fingerUp_loadingMore", "松手即可加载更多"));
            break;
        case 2:
            status_label_->set_text(KXComResources::string("kx_com_Loading", "正在加载"));
            arrow_->set_hidden(true);
            arrow_->set_rotation(0);
            spinner_->start_animating();
            break;
        case 3:
            spinner_->stop_animating();
            arrow_->set_hidden(true);
            status_label_->set_hidden(false);
            if (is_pull) {
                status_label_->set_text(KXComResources::string("kx_com_refreshFinish", "刷新完成"));
                last_refresh_time_ = nowDateString();
                date_label_->set_text(last_refresh_time_);
            } else if (!have_next_page_ && !CommunitySession::shareInstance().uid().empty()) {
                status_label_->set_text(
                    KXComResources::string("kx_com_last_Page", "已经是最后一页了"));
            } else {
                status_label_->set_text(KXComResources::string("kx_com_loadingFinish", "加载完成"));
            }
            arrow_->set_rotation(0);
            break;
        default:
            break;
    }
}

void KXComLoadStatusView::hidenVews() {
    status_label_->set_hidden(true);
    arrow_->set_hidden(true);
    date_label_->set_hidden(true);
    spinner_->stop_animating();
}

std::string KXComLoadStatusView::nowDateString() {
    auto formatter = lx::DateFormatter::make("HH:mm:ss");
    if (!formatter)
        return {};
    double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return KXComResources::fill(
        KXComResources::string("kx_com_lastRefreshTime", "上次下拉刷新时间：%@"),
        formatter->format(now));
}

lx::ImageRef KXComLoadStatusView::image_rotation(const lx::ImageRef& image, int orientation) {
    if (!image)
        return nullptr;
    const lx::Size size = image->size();
    const bool quarter = orientation == 2 || orientation == 3;
    const lx::Size turned = quarter ? lx::Size{size.height, size.width} : size;
    lx::ImageSurface surface(turned, image->scale());
    cairo_t* cr = surface.painter().context();
    double angle = orientation == 1   ? M_PI
                   : orientation == 2 ? M_PI / 2
                   : orientation == 3 ? -M_PI / 2
                                      : 0;
    cairo_translate(cr, turned.width / 2, turned.height / 2);
    cairo_rotate(cr, angle);
    cairo_translate(cr, -size.width / 2, -size.height / 2);
    surface.painter().draw_image(*image, {0, 0, size.width, size.height});
    return surface.image();
}
