#include "community/editors/KXComLocationView.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

KXComLocationView::KXComLocationView(lx::Rect frame) : lx::View(frame) {
    imageView_ =
        lx::View::make<lx::ImageView>(lx::Rect(), KXComResources::image("kx_forum_location"));
    imageView_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    imageView_->set_background_color(lx::Color::clear());
    add_subview(imageView_);
    indicatorView_ =
        lx::View::make<lx::ImageView>(lx::Rect(), KXComResources::image("kx_forum_arrow_gray"));
    indicatorView_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    add_subview(indicatorView_);
    label_ = lx::View::make<lx::Label>();
    label_->set_background_color(lx::Color::clear());
    label_->set_font(KXComResources::font(15));
    label_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    add_subview(label_);
    tap_ = std::make_shared<lx::TapGestureRecognizer>([this](lx::GestureRecognizer&) {
        if (locationBlock)
            locationBlock();
    });
    add_gesture_recognizer(tap_);
}

void KXComLocationView::relayoutChildControlsWithLocation(
    const std::optional<std::string>& location) {
    if (location) {
        label_->set_text(*location);
        label_->set_text_color(
            KXComTools::colorWithHexString(location->empty() ? "#b5b5b5" : "#008bea"));
    } else {
        label_->set_text(KXComResources::string("kx_com_locationview_prompt", "地理位置"));
        label_->set_text_color(KXComTools::colorWithHexString("#b5b5b5"));
    }
    doRelayoutChildControlsWithFrame(bounds());
}

void KXComLocationView::doRelayoutChildControlsWithFrame(lx::Rect frame) {
    const double w = frame.width();
    imageView_->set_frame(lx::Rect(15, 13, 16, 20));
    indicatorView_->set_frame(lx::Rect(w - 13 - 11, 13, 11, 20));
    const lx::Rect pin = imageView_->frame();
    label_->set_frame(lx::Rect(pin.max_x() + 6, 0,
                               indicatorView_->frame().x() - 6 - pin.x() - pin.width(),
                               frame.height()));
}

void KXComLocationView::touches_began(const lx::Touch& touch) {
    set_background_color(lx::Color::light_gray());
    lx::View::touches_began(touch);
}

void KXComLocationView::touches_ended(const lx::Touch& touch) {
    restoreBackground();
    lx::View::touches_ended(touch);
}

void KXComLocationView::touches_cancelled(const lx::Touch& touch) {
    restoreBackground();
    lx::View::touches_cancelled(touch);
}

void KXComLocationView::restoreBackground() {
    set_background_color(locationbackgroudColor.value_or(lx::Color::white()));
}
