#include "community/editors/KXComSelectTopicView.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

KXComSelectTopicView::KXComSelectTopicView(lx::Rect frame) : lx::View(frame) {
    imageView_ =
        lx::View::make<lx::ImageView>(lx::Rect(), KXComResources::image("kx_edit_#_normal"));
    imageView_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    imageView_->set_background_color(lx::Color::clear());
    add_subview(imageView_);
    indicatorView_ =
        lx::View::make<lx::ImageView>(lx::Rect(), KXComResources::image("kx_edit_!_heilight"));
    indicatorView_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    add_subview(indicatorView_);
    label_ = lx::View::make<lx::Label>();
    label_->set_background_color(lx::Color::clear());
    label_->set_font(KXComResources::font(15));
    label_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    add_subview(label_);
    tap_ = std::make_shared<lx::TapGestureRecognizer>([this](lx::GestureRecognizer&) {
        if (topicBlock)
            topicBlock();
    });
    add_gesture_recognizer(tap_);
}

void KXComSelectTopicView::relayoutChildControlsWithTopic(const std::optional<std::string>& topic) {
    const bool named = topic && !topic->empty();
    imageView_->set_image(
        KXComResources::image(named ? "kx_edit_#_highlight" : "kx_edit_#_normal"));
    label_->set_text(topic ? *topic
                           : KXComResources::string("kx_com_selectTopicView_prompt", "所属话题"));
    label_->set_text_color(KXComTools::colorWithHexString(named ? "#008bea" : "#b5b5b5"));
    doRelayoutChildControlsWithFrame(bounds());
}

void KXComSelectTopicView::doRelayoutChildControlsWithFrame(lx::Rect frame) {
    const double w = frame.width();
    imageView_->set_frame(lx::Rect(15, 13, 16, 20));
    indicatorView_->set_frame(lx::Rect(w - 13 - 11, 13, 11, 20));
    const lx::Rect mark = imageView_->frame();
    label_->set_frame(lx::Rect(mark.max_x() + 6, 0,
                               indicatorView_->frame().x() - 6 - mark.x() - mark.width(),
                               frame.height()));
}

void KXComSelectTopicView::touches_began(const lx::Touch& touch) {
    if (!isDimmed)
        set_background_color(lx::Color::light_gray());
    lx::View::touches_began(touch);
}

void KXComSelectTopicView::touches_ended(const lx::Touch& touch) {
    restoreBackground();
    lx::View::touches_ended(touch);
}

void KXComSelectTopicView::touches_cancelled(const lx::Touch& touch) {
    restoreBackground();
    lx::View::touches_cancelled(touch);
}

void KXComSelectTopicView::restoreBackground() {
    if (!isDimmed)
        set_background_color(topicbackgroudColor.value_or(lx::Color::white()));
}
