/*
 * Shows the state of a pull-to-refresh or load-more drag on top of KXComStatusStrip, which owns
 * the status label and the arrow. It adds a date label under the status label and a hairline along
 * the bottom, both used only in pull mode. setLoadStatus_IsPull maps status 0 to the resting
 * prompt, 1 to the release prompt, 2 to loading and 3 to finished. The time of the last finished
 * pull is kept and shown until the next one finishes.
 */
#include "community/foundation/KXComLoadStatusView.h"

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "community/foundation/KXComArrowView.h"
#include "community/foundation/KXComResources.h"
#include "platform/foundation/LocalDateTime.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/ui/Label.h"
#include "services/community/CommunitySession.h"

KXComLoadStatusView::KXComLoadStatusView(lx::Rect frame)
    : KXComStatusStrip(frame, {60, frame.height() - 55, frame.width() - 120, 100.0 / 3}) {
    const double w = frame.width();
    const double h = frame.height();
    date_label_ = lx::View::make<lx::Label>(lx::Rect(60, h - 55 + 100.0 / 3, w - 120, 50.0 / 3));
    date_label_->set_text_alignment(lx::TextAlignment::Center);
    date_label_->set_font(KXComResources::font(10));
    date_label_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    statusLable()->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    // At index 0 the date label sits behind every other subview.
    insert_subview_at(date_label_, 0);
    line_ = lx::View::make<lx::View>(lx::Rect(0, h - 0.5, w, 0.5));
    line_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
    line_->set_background_color(lx::Color::rgb(0.78, 0.78, 0.80));
    add_subview(line_);
    setIsPull(true);
    setLoadStatus(0);
}

void KXComLoadStatusView::setIsPull(bool is_pull) {
    KXComStatusStrip::setIsPull(is_pull);
    // Turning pull mode back on does not unhide these two; status 0 in pull mode unhides the date
    // label.
    if (is_pull)
        return;
    date_label_->set_hidden(true);
    line_->set_hidden(true);
}

void KXComLoadStatusView::load_arrow() {
    if (arrow_image_)
        return;
    arrow_image_ = KXComResources::image("grayArrow1");
    // The load-more arrow is the same picture turned half a turn (orientation 1), made once and
    // reused.
    turned_arrow_image_ = image_rotation(arrow_image_, 1);
}

void KXComLoadStatusView::setLoadStatus_IsPull(int status, bool is_pull) {
    load_arrow();
    auto& label = *statusLable();
    auto& arrow = *indicateImageView();
    switch (status) {
        case 0:
            arrow.set_hidden(false);
            label.set_hidden(false);
            if (is_pull) {
                // The time of the last finished refresh (before one, when the strip was made);
                // it no longer moves on with every scroll movement.
                if (last_refresh_time_.empty())
                    last_refresh_time_ = nowDateString();
                date_label_->set_hidden(false);
                date_label_->set_text(last_refresh_time_);
                label.set_text(KXComResources::string("kx_com_pullDown_refresh", "下拉刷新"));
                arrow.set_image(arrow_image_);
            } else {
                label.set_text(KXComResources::string("kx_com_pullUp_refresh", "上拉可以加载更多"));
                arrow.set_image(turned_arrow_image_);
            }
            break;
        case 1:
            arrow.set_hidden(false);
            // The arrow turns one way for a pull and the other way for load-more.
            arrow.setRotation_animated(is_pull ? -2 : 2, true);
            label.set_text(
                is_pull
                    ? KXComResources::string("kx_com_fingerUp_refresh", "松手即可刷新")
                    : KXComResources::string("kx_com_fingerUp_loadingMore", "松手即可加载更多"));
            break;
        case 2:
            show_loading();
            break;
        case 3:
            show_finished();
            if (is_pull) {
                label.set_text(KXComResources::string("kx_com_refreshFinish", "刷新完成"));
                last_refresh_time_ = nowDateString();
                date_label_->set_text(last_refresh_time_);
            } else if (!haveNextPage() && !CommunitySession::shareInstance().uid().empty()) {
                label.set_text(KXComResources::string("kx_com_last_Page", "已经是最后一页了"));
            } else {
                label.set_text(KXComResources::string("kx_com_loadingFinish", "加载完成"));
            }
            // Resetting the turn lets the next drag start from the upright arrow.
            arrow.set_rotation(0);
            break;
        default:
            break;
    }
}

void KXComLoadStatusView::hidenVews() {
    KXComStatusStrip::hidenVews();
    date_label_->set_hidden(true);
}

std::string KXComLoadStatusView::nowDateString() {
    double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const auto time = lx::LocalDateTime::at(now);
    char clock[16];
    // Local time as two-digit fields, so 9:05:03 becomes "09:05:03", put into the localized
    // template in place of %@.
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return KXComResources::fill(
        KXComResources::string("kx_com_lastRefreshTime", "上次下拉刷新时间：%@"), clock);
}

lx::ImageRef KXComLoadStatusView::image_rotation(const lx::ImageRef& image, int orientation) {
    if (!image)
        return nullptr;
    const lx::Size size = image->size();
    const bool quarter = orientation == 2 || orientation == 3;
    // Quarter turns swap width and height.
    const lx::Size turned = quarter ? lx::Size{size.height, size.width} : size;
    lx::ImageSurface surface(turned, image->scale());
    cairo_t* cr = surface.painter().context();
    double angle = orientation == 1   ? M_PI
                   : orientation == 2 ? M_PI / 2
                   : orientation == 3 ? -M_PI / 2
                                      : 0;
    // The origin moves to the centre of the output, the context turns, and drawing shifts back by
    // half the source size, so the source image ends up centred. A 20 by 10 image at orientation 2
    // gives a 10 by 20 surface, translated by 5,10, turned a quarter and shifted by -10,-5.
    cairo_translate(cr, turned.width / 2, turned.height / 2);
    cairo_rotate(cr, angle);
    cairo_translate(cr, -size.width / 2, -size.height / 2);
    surface.painter().draw_image(*image, {0, 0, size.width, size.height});
    return surface.image();
}
