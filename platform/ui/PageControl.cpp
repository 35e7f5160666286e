#include "platform/ui/PageControl.h"

#include <algorithm>

#include "platform/graphics/Painter.h"

namespace lx {

PageControl::PageControl(Rect frame) : View(frame) {
    set_user_interaction_enabled(false);
}

void PageControl::set_number_of_pages(int pages) {
    number_of_pages_ = std::max(0, pages);
    set_needs_display();
}

void PageControl::set_current_page(int page) {
    current_page_ = page;
    set_needs_display();
}

void PageControl::draw(Painter& painter) {
    if (number_of_pages_ <= 0)
        return;
    const double width = number_of_pages_ * kDotSide + (number_of_pages_ - 1) * kDotGap;
    double x = (bounds().width() - width) / 2;
    const double y = (bounds().height() - kDotSide) / 2;
    for (int page = 0; page < number_of_pages_; ++page) {
        painter.fill_ellipse(Rect(x, y, kDotSide, kDotSide),
                             Color::white(1, page == current_page_ ? 1.0 : 0.35));
        x += kDotSide + kDotGap;
    }
}

}  // namespace lx
