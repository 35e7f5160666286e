/*
 * Builds a two-item menu in its constructor and sends both taps through one selection step. Each
 * item takes half the width and holds a hidden dot near its right edge. The line and the sliding
 * mark sit on the bottom edge. The left item is then selected, so the menu starts at index 0. The
 * two height setters share one helper that moves a view back onto the bottom edge, measured from
 * the current bounds.
 */
#include "community/messages/KXComMenuControlView.h"

#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace {

constexpr double kDotSide = 8.6;
// The line and the mark stretch and shift sideways with the menu's width, but their vertical
// position has no flexible margin.
constexpr unsigned kAlongTheBottom = lx::AutoresizingFlexibleLeftMargin |
                                     lx::AutoresizingFlexibleWidth |
                                     lx::AutoresizingFlexibleRightMargin;

}  // namespace

KXComMenuControlView::KXComMenuControlView(lx::Rect frame) : lx::View(frame) {
    const double w = frame.width();
    const double h = frame.height();
    set_background_color(lx::Color::white());

    // Each item starts 2 points down and ends 3 points above the bottom edge. In a 44-point menu
    // that gives y 2 and height 39.
    leftButton_ = makeItem(lx::Rect(0, 2, w / 2, h - 5), "kx_com_myComment", "我的评论");
    leftButton_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                       lx::AutoresizingFlexibleRightMargin);
    // Both actions ignore the control passed in and use the stored button. That button is the one
    // that gets the accent colour.
    leftButton_->add_action(lx::ControlEventTouchUpInside,
                            [this](lx::Control&) { clikOnLeftButton(*leftButton_); });
    // The dot sits 30 points in from the item's right edge and 4.3 points down, using the item's
    // width at construction. As a subview of the item, it moves with it.
    leftNotiView_ = createNoticeViewWithFrame(
        lx::Rect(leftButton_->frame().width() - 30, 4.3, kDotSide, kDotSide));
    leftButton_->add_subview(leftNotiView_);

    rightButton_ = makeItem(lx::Rect(w / 2, 2, w / 2, h - 5), "kx_com_commentMe", "评论我的");
    rightButton_->set_autoresizing_mask(lx::AutoresizingFlexibleLeftMargin |
                                        lx::AutoresizingFlexibleWidth);
    rightButton_->add_action(lx::ControlEventTouchUpInside,
                             [this](lx::Control&) { clikOnRightButton(*rightButton_); });
    rightNoticeView_ = createNoticeViewWithFrame(
        lx::Rect(rightButton_->frame().width() - 30, 4.3, kDotSide, kDotSide));
    rightButton_->add_subview(rightNoticeView_);

    // The line's 0.5-point height matches the default of bottomLineHeight_.
    bottomLineView_ = lx::View::make(lx::Rect(0, h - 0.5, w, 0.5));
    bottomLineView_->set_background_color(KXComTools::colorWithHexString("#4A90E2"));
    bottomLineView_->set_autoresizing_mask(kAlongTheBottom);
    add_subview(bottomLineView_);

    // The mark starts under the left item, half as wide as the menu and scrollImageHeight_ high (5
    // by default). At construction it already sits where selecting index 0 slides it.
    scrollImageView_ = lx::View::make<lx::ImageView>(
        lx::Rect(0, h - scrollImageHeight_, w / 2, scrollImageHeight_),
        KXComResources::image("selected"));
    scrollImageView_->set_autoresizing_mask(kAlongTheBottom);
    add_subview(scrollImageView_);

    // SelectedIndex is still empty here, so this first selection colours the titles and moves the
    // mark but reports nothing.
    clikOnLeftButton(*leftButton_);
    set_autoresizing_mask(lx::AutoresizingFlexibleWidth);
}

std::shared_ptr<lx::Button> KXComMenuControlView::makeItem(lx::Rect frame,
                                                           const char* key,
                                                           const char* title) {
    auto button = lx::View::make<lx::Button>(frame);
    button->set_title(KXComResources::string(key, title));
    button->set_title_font(KXComResources::font(16));
    add_subview(button);
    return button;
}

// A radius of half the width makes a circle only for a square frame, as both dots are (8.6 by
// 8.6).
std::shared_ptr<lx::View> KXComMenuControlView::createNoticeViewWithFrame(lx::Rect frame) {
    auto dot = lx::View::make(frame);
    dot->set_background_color(lx::Color::red());
    dot->set_corner_radius(frame.width() / 2);
    dot->set_clips_to_bounds(true);
    dot->set_hidden(true);
    return dot;
}

void KXComMenuControlView::setScrollImageHeight(double height) {
    scrollImageHeight_ = height;
    sitOnBottom(*scrollImageView_, height);
}

void KXComMenuControlView::setBottomLineHeight(double height) {
    bottomLineHeight_ = height;
    sitOnBottom(*bottomLineView_, height);
}

// The y comes from this view's bounds: with a 44-point height and a 5-point mark, the mark lands
// at y 39.
void KXComMenuControlView::sitOnBottom(lx::View& view, double height) {
    const lx::Rect old = view.frame();
    view.set_frame(lx::Rect(old.x(), bounds().height() - height, old.width(), height));
}

void KXComMenuControlView::clikOnLeftButton(lx::Button& button) {
    select(button, *rightButton_, 0);
}

void KXComMenuControlView::clikOnRightButton(lx::Button& button) {
    select(button, *leftButton_, 1);
}

// Only the tapped item gets the accent colour and the other turns black. The mark moves only in x,
// so a width set earlier is kept.
void KXComMenuControlView::select(lx::Button& tapped, lx::Button& other, int index) {
    tapped.set_title_color(KXComTools::colorWithHexString("#4A90E2"));
    other.set_title_color(lx::Color::black());
    const double x = tapped.frame().x();
    lx::Animation::animate(
        kMarkSlideSeconds,
        [this, x] {
            lx::Rect mark = scrollImageView_->frame();
            scrollImageView_->set_frame(lx::Rect(x, mark.y(), mark.width(), mark.height()));
        },
        {}, lx::AnimationOptions{0, lx::AnimationCurve::EaseIn});
    // The index is reported as soon as the animation starts, not when it ends. An empty handler is
    // skipped.
    if (SelectedIndex)
        SelectedIndex(index);
}
