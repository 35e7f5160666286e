/*
 * Specializes the pull view for the top edge. It measures the pull from the list's top offset,
 * places the band at its own bottom, widens the top inset while loading, and points the arrow up
 * only in Release.
 */
#include "platform/widgets/PullRefreshHeaderView.h"

#include "platform/ui/ScrollView.h"

namespace lx {

PullRefreshHeaderView::PullRefreshHeaderView(Rect frame)
    : PullRefreshView(frame, PullRefreshPosition::Header) {
    set_state(PullRefreshState::Idle);
}

double PullRefreshHeaderView::pulled_distance(const ScrollView& scroll_view) const {
    // At rest the offset is 0. Pulled down 80 points it is -80, giving 80, which is past
    // kTriggerDistance of 65.
    return -scroll_view.content_offset().y;
}

std::string PullRefreshHeaderView::text_for_state(PullRefreshState state) const {
    switch (state) {
        case PullRefreshState::Idle:
            return "下拉可以刷新";
        case PullRefreshState::Release:
            return "松开立即刷新";
        case PullRefreshState::Loading:
            return "正在刷新...";
    }
    return {};
}

Rect PullRefreshHeaderView::band_rect() const {
    const Rect b = bounds();
    // The bottom 65 points of the view, next to the first row, hold the content.
    return Rect(b.x(), b.max_y() - kBandHeight, b.width(), kBandHeight);
}

EdgeInsets PullRefreshHeaderView::loading_inset(const ScrollView&, EdgeInsets inset) const {
    inset.top += kBandHeight;
    return inset;
}

bool PullRefreshHeaderView::arrow_points_down(PullRefreshState state) const {
    return state != PullRefreshState::Release;
}

}  // namespace lx
