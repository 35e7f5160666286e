/*
 * Runs the Idle, Release and Loading cycle shared by the header and footer pull views. The list
 * forwards its scrolls and drag ends here. scroll_view_did_scroll moves between Idle and Release
 * from the subclass's pulled_distance, and scroll_view_did_end_dragging starts Loading.
 * finish_loading undoes the inset change. set_state keeps the label, arrow and spinner in step
 * with state_ through the subclass hooks.
 */
#include "platform/widgets/PullRefreshView.h"

#include <algorithm>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/ArrowView.h"

namespace lx {

namespace {

constexpr double kArrowWidth = 22;
constexpr double kArrowHeight = 40;
constexpr double kSpinnerSize = 20;
constexpr double kSideMargin = 25;
const Color kTextColor = Color::rgb255(87, 108, 137);

}  // namespace

PullRefreshView::PullRefreshView(Rect frame, PullRefreshPosition position)
    : View(frame), position_(position) {
    set_background_color(Color::clear());
    set_autoresizing_mask(AutoresizingFlexibleWidth);

    status_label_ = View::make<Label>();
    status_label_->set_font(Font::bold_system(13));
    status_label_->set_text_color(kTextColor);
    status_label_->set_text_alignment(TextAlignment::Center);
    add_subview(status_label_);

    arrow_ = View::make<ArrowView>();
    arrow_->set_color(kTextColor);
    add_subview(arrow_);

    spinner_ = View::make<ActivityIndicatorView>(Rect(), Color::gray());
    add_subview(spinner_);
}

PullRefreshView::~PullRefreshView() = default;

void PullRefreshView::set_state(PullRefreshState state) {
    state_ = state;
    status_label_->set_text(text_for_state(state));
    arrow_->set_direction(arrow_points_down(state) ? ArrowView::Direction::Down
                                                   : ArrowView::Direction::Up);
    // While loading, the arrow hides and the spinner turns in its column. Layout centres the
    // 20-point spinner on the 22-point arrow: x = 25 + 1.
    arrow_->set_hidden(state == PullRefreshState::Loading);
    if (state == PullRefreshState::Loading)
        spinner_->start_animating();
    else
        spinner_->stop_animating();
}

void PullRefreshView::scroll_view_did_scroll(ScrollView& scroll_view) {
    // Only the user's drag changes the state. Momentum scrolling after the drag leaves it as it
    // is.
    if (state_ == PullRefreshState::Loading || !scroll_view.is_dragging())
        return;
    auto d = delegate();
    if (d && d->pull_refresh_is_loading(*this))
        return;
    const double pulled = pulled_distance(scroll_view);
    // Both directions use 65. Pulled 70 shows Release, and easing back to 60 returns to Idle.
    if (state_ == PullRefreshState::Release && pulled < kTriggerDistance)
        set_state(PullRefreshState::Idle);
    else if (state_ == PullRefreshState::Idle && pulled >= kTriggerDistance)
        set_state(PullRefreshState::Release);
}

void PullRefreshView::scroll_view_did_end_dragging(ScrollView& scroll_view) {
    if (state_ == PullRefreshState::Loading)
        return;
    auto d = delegate();
    // The distance is checked again here rather than trusting state_, and a delegate already
    // loading turns the pull back to Idle without firing.
    if (pulled_distance(scroll_view) < kTriggerDistance ||
        (d && d->pull_refresh_is_loading(*this))) {
        set_state(PullRefreshState::Idle);
        return;
    }
    set_state(PullRefreshState::Loading);
    // The Loading guard above keeps this from running twice, so saved_inset_ always holds the
    // inset from before widening.
    saved_inset_ = scroll_view.content_inset();
    scroll_view.set_content_inset(loading_inset(scroll_view, saved_inset_));
    // The delegate hears of the pull only after the band is held in view.
    if (d)
        d->pull_refresh_did_trigger(*this, position_);
}

void PullRefreshView::finish_loading(ScrollView& scroll_view) {
    // Called while not loading, this only resets the view to Idle and leaves the inset alone.
    if (state_ == PullRefreshState::Loading) {
        scroll_view.set_content_inset(saved_inset_);
        // Content resting on the band slides back; a drag or a bounce under way takes the new
        // limits by itself.
        if (!scroll_view.is_dragging() && !scroll_view.is_decelerating()) {
            const Point offset = scroll_view.content_offset();
            // The offset is pulled back inside the restored limits. A header resting at -65 after
            // the inset shrinks is clamped up to the new minimum, and the list animates there.
            const double y = std::clamp(offset.y, scroll_view.minimum_content_offset().y,
                                        scroll_view.maximum_content_offset().y);
            if (y != offset.y)
                scroll_view.set_content_offset({offset.x, y}, true);
        }
    }
    set_state(PullRefreshState::Idle);
}

void PullRefreshView::layout_subviews() {
    const Rect band = band_rect();
    status_label_->set_frame(Rect(band.x(), band.mid_y() - 10, band.width(), 20));
    arrow_->set_frame(
        Rect(band.x() + kSideMargin, band.mid_y() - kArrowHeight / 2, kArrowWidth, kArrowHeight));
    spinner_->set_frame(Rect(band.x() + kSideMargin + (kArrowWidth - kSpinnerSize) / 2,
                             band.mid_y() - kSpinnerSize / 2, kSpinnerSize, kSpinnerSize));
}

}  // namespace lx
