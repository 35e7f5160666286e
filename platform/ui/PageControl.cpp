/*
 * Draws a centred row of page dots and turns taps into one-page steps. Every setter asks for a
 * redraw.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

#include "platform/graphics/Painter.h"
#include "platform/ui/Touch.h"

namespace lx {

PageControl::PageControl(Rect frame) : Control(frame) {
    // Touches are off by default; the class comment says how taps behave once switched on.
    set_user_interaction_enabled(false);
}

void PageControl::set_number_of_pages(int pages) {
    // Negative counts become 0, while the current page is stored as given and is not clamped.
    number_of_pages_ = std::max(0, pages);
    set_needs_display();
}

void PageControl::set_current_page(int page) {
    current_page_ = page;
    set_needs_display();
}

void PageControl::set_hides_for_single_page(bool hides) {
    hides_for_single_page_ = hides;
    set_needs_display();
}

void PageControl::set_page_indicator_tint_color(Color color) {
    dot_color_ = color;
    set_needs_display();
}

void PageControl::set_current_page_indicator_tint_color(Color color) {
    current_dot_color_ = color;
    set_needs_display();
}

Size PageControl::size_for_number_of_pages(int pages) {
    const int n = std::max(0, pages);
    // For 3 pages: 3·7 + 2·9 = 39 for the row, plus 18 for the side gaps, giving 57.
    const double dots = n * kDotSide + std::max(0, n - 1) * kDotGap;
    return {dots + 2 * kDotGap, kHeight};
}

void PageControl::touches_ended(const Touch& touch) {
    // Checked before Control::touches_ended handles the touch, so it reflects the touch as
    // tracked.
    const bool inside = is_tracking() && is_touch_inside(touch);
    Control::touches_ended(touch);
    if (!inside || number_of_pages_ <= 0)
        return;
    const double x = touch.location_in(*this).x;
    const int step = x < bounds().width() / 2 ? -1 : 1;
    // On page 0, a tap on the left clamps back to 0, so nothing changes and no event is sent.
    const int page = std::clamp(current_page_ + step, 0, number_of_pages_ - 1);
    if (page == current_page_)
        return;
    set_current_page(page);
    send_actions(ControlEventValueChanged);
}

void PageControl::draw(Painter& painter) {
    if (number_of_pages_ <= 0 || (hides_for_single_page_ && number_of_pages_ == 1))
        return;
    const double width = number_of_pages_ * kDotSide + (number_of_pages_ - 1) * kDotGap;
    // In a 57-point-wide view with 3 pages, the row of 39 starts at x = 9.
    double x = (bounds().width() - width) / 2;
    const double y = (bounds().height() - kDotSide) / 2;
    for (int page = 0; page < number_of_pages_; ++page) {
        painter.fill_ellipse(Rect(x, y, kDotSide, kDotSide),
                             page == current_page_ ? current_dot_color_ : dot_color_);
        x += kDotSide + kDotGap;
    }
}

}  // namespace lx
