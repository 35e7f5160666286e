/*
 * Implements a pull-down refresh strip placed above a scroll view's content. attach positions it
 * and keeps a weak link to the list. A drag ending far enough down calls begin_refreshing and the
 * action. begin_refreshing and end_refreshing add and remove the strip's height on the list's top
 * inset, and refreshing_ keeps those two changes paired.
 */
#include "platform/widgets/RefreshControl.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/widgets/ActivityIndicatorView.h"

namespace lx {

namespace {

constexpr double kRefreshSpinnerSize = 20;

}  // namespace

RefreshControl::RefreshControl(Rect frame) : View(frame) {
    set_autoresizing_mask(AutoresizingFlexibleWidth);
    title_label_ = View::make<Label>();
    title_label_->set_font(Font::system(13));
    title_label_->set_text_color(Color::gray());
    title_label_->set_text_alignment(TextAlignment::Center);
    add_subview(title_label_);
    spinner_ = View::make<ActivityIndicatorView>(Rect(), Color::gray());
    add_subview(spinner_);
}

RefreshControl::~RefreshControl() = default;

void RefreshControl::attach(const std::shared_ptr<ScrollView>& scroll_view) {
    scroll_view_ = scroll_view;
    // The strip's own height, set before attach, places it just above the content origin, at y =
    // -height, as wide as the list.
    set_frame({0, -frame().height(), scroll_view->bounds().width(), frame().height()});
    scroll_view->add_subview(shared_from_this());
}

const std::string& RefreshControl::title() const {
    return title_label_->text();
}

void RefreshControl::set_title(std::string title) {
    title_label_->set_text(std::move(title));
}

void RefreshControl::begin_refreshing() {
    // Without this guard a second call would add the height to the inset twice, and end_refreshing
    // would remove it only once.
    if (refreshing_)
        return;
    refreshing_ = true;
    spinner_->start_animating();
    // If the list is gone, only the spinner changes.
    if (auto scroll = scroll_view_.lock()) {
        EdgeInsets inset = scroll->content_inset();
        inset.top += frame().height();
        scroll->set_content_inset(inset);
    }
}

void RefreshControl::end_refreshing() {
    if (!refreshing_)
        return;
    refreshing_ = false;
    spinner_->stop_animating();
    auto scroll = scroll_view_.lock();
    if (!scroll)
        return;
    EdgeInsets inset = scroll->content_inset();
    inset.top -= frame().height();
    scroll->set_content_inset(inset);
    // The offset snaps back only when the user is not holding the list; a drag in progress takes
    // the new limits itself.
    if (!scroll->is_dragging() && scroll->content_offset().y < scroll->minimum_content_offset().y)
        scroll->set_content_offset({scroll->content_offset().x, scroll->minimum_content_offset().y},
                                   true);
}

void RefreshControl::scroll_view_did_end_dragging(ScrollView& scroll_view) {
    // The comparison is strict: a pull of exactly 65 does not trigger.
    if (refreshing_ || -scroll_view.content_offset().y <= kTriggerDistance)
        return;
    begin_refreshing();
    if (action_)
        action_();
}

void RefreshControl::layout_subviews() {
    const Rect b = bounds();
    title_label_->set_frame({b.x(), b.mid_y() - 10, b.width(), 20});
    // The spinner sits 25 points in from the left edge, centred vertically like the title.
    spinner_->set_frame({b.x() + 25, b.mid_y() - kRefreshSpinnerSize / 2, kRefreshSpinnerSize, kRefreshSpinnerSize});
}

}  // namespace lx
