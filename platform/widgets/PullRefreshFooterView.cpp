#include "platform/widgets/PullRefreshFooterView.h"

#include <algorithm>

#include "platform/ui/ScrollView.h"

namespace lx {

namespace {

// The offset at which the content's end meets the view's bottom (0 for short content).
double end_offset(const ScrollView& scroll_view) {
    return std::max(0.0, scroll_view.content_size().height - scroll_view.bounds().height());
}

}  // namespace

PullRefreshFooterView::PullRefreshFooterView(Rect frame)
    : PullRefreshView(frame, PullRefreshPosition::Footer) {
    set_state(PullRefreshState::Idle);
}

double PullRefreshFooterView::pulled_distance(const ScrollView& scroll_view) const {
    return scroll_view.content_offset().y - end_offset(scroll_view);
}

std::string PullRefreshFooterView::text_for_state(PullRefreshState state) const {
    switch (state) {
        case PullRefreshState::Idle:
            return "上拉加载更多";
        case PullRefreshState::Release:
            return "松开立即加载";
        case PullRefreshState::Loading:
            return "正在加载...";
    }
    return {};
}

Rect PullRefreshFooterView::band_rect() const {
    const Rect b = bounds();
    return Rect(b.x(), b.y(), b.width(), kBandHeight);
}

EdgeInsets PullRefreshFooterView::loading_inset(const ScrollView& scroll_view,
                                                EdgeInsets inset) const {
    // Short content rests at the top; the band must come below the view's bottom edge.
    const double gap = std::max(
        0.0, scroll_view.bounds().height() - scroll_view.content_size().height - inset.top);
    inset.bottom += kBandHeight + gap;
    return inset;
}

bool PullRefreshFooterView::arrow_points_down(PullRefreshState state) const {
    return state == PullRefreshState::Release;
}

}  // namespace lx
