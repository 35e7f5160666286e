/*
 * Builds one editor row: a mark image and a grey 15-point label on the left and an indicator image
 * on the right, with a tap recognizer that forwards to the subclass's `tapped`. Subclasses place
 * the children by calling `doRelayoutChildControlsWithFrame`. The touch handlers grey the row
 * while it is pressed and restore the subclass's resting background when the touch ends or is
 * cancelled.
 */
#include "community/editors/KXComEditorRowView.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

// The children start with empty frames and are only placed once `doRelayoutChildControlsWithFrame`
// runs.
KXComEditorRowView::KXComEditorRowView(lx::Rect frame,
                                       const std::string& mark,
                                       const std::string& indicator)
    : lx::View(frame) {
    imageView_ = lx::View::make<lx::ImageView>(lx::Rect(), KXComResources::image(mark));
    imageView_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    imageView_->set_background_color(lx::Color::clear());
    add_subview(imageView_);
    indicatorView_ = lx::View::make<lx::ImageView>(lx::Rect(), KXComResources::image(indicator));
    indicatorView_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    add_subview(indicatorView_);
    label_ = lx::View::make<lx::Label>();
    label_->set_background_color(lx::Color::clear());
    label_->set_font(KXComResources::font(15));
    label_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    add_subview(label_);
    tap_ = std::make_shared<lx::TapGestureRecognizer>([this](lx::GestureRecognizer&) { tapped(); });
    add_gesture_recognizer(tap_);
}

void KXComEditorRowView::doRelayoutChildControlsWithFrame(lx::Rect frame) {
    const double w = frame.width();
    imageView_->set_frame(lx::Rect(15, 13, 16, 20));
    // The indicator is 11 wide and ends 13 points before the right edge; for w = 320 its x is 296.
    indicatorView_->set_frame(lx::Rect(w - 13 - 11, 13, 11, 20));
    const lx::Rect mark = imageView_->frame();
    // For w = 320 the label starts at 31 + 6 = 37 and is 296 - 6 - 31 = 259 wide, so it ends at
    // the indicator's x. It spans the row's full height.
    label_->set_frame(lx::Rect(mark.max_x() + 6, 0,
                               indicatorView_->frame().x() - 6 - mark.x() - mark.width(),
                               frame.height()));
}

void KXComEditorRowView::touches_began(const lx::Touch& touch) {
    if (greysOnTouch())
        set_background_color(lx::Color::light_gray());
    lx::View::touches_began(touch);
}

void KXComEditorRowView::touches_ended(const lx::Touch& touch) {
    restoreBackground();
    lx::View::touches_ended(touch);
}

void KXComEditorRowView::touches_cancelled(const lx::Touch& touch) {
    restoreBackground();
    lx::View::touches_cancelled(touch);
}

// Rows whose `greysOnTouch` is false never changed colour, so their own background is left alone.
void KXComEditorRowView::restoreBackground() {
    if (greysOnTouch())
        set_background_color(restingBackground());
}
