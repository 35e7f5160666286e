/*
 * Drives the pull-to-refresh list. The owner forwards its scroll events here; these add and move
 * the header and footer pull views and hand the finger's release to the right one. Through the
 * PullRefreshDelegate callbacks, the table sets o_isLoading and asks the owner to refresh or load
 * more. setParaWithDelegate must run first: before it both pull views are null and the scroll
 * handlers do nothing. layout_subviews keeps a shown footer on the rows' end.
 */
#include "toolkit/WHFTableView.h"

#include <algorithm>

#include "platform/widgets/PullRefreshFooterView.h"
#include "platform/widgets/PullRefreshHeaderView.h"

namespace {

// The pull views' resting frames leave this much of the table's height out.
constexpr double kHeaderCut = 68;

}  // namespace

WHFTableView::WHFTableView(lx::Rect frame, lx::TableViewStyle style)
    : lx::TableView(frame, style) {}

WHFTableView::~WHFTableView() = default;

void WHFTableView::setParaWithDelegate(std::weak_ptr<WHFTableViewDelegate> owner) {
    o_delegate = std::move(owner);
    o_refreshFooterView = lx::View::make<lx::PullRefreshFooterView>();
    o_refreshHeaderView = lx::View::make<lx::PullRefreshHeaderView>();
    auto self = std::static_pointer_cast<WHFTableView>(shared_from_this());
    o_refreshFooterView->set_delegate(self);
    o_refreshHeaderView->set_delegate(self);
    place_pull_views(frame());
    // Starting with more to load lets the first pull-up show the footer before any reply sets the
    // total.
    o_hasMore = true;
    o_isLoading = false;
    o_isRefreshing = true;
}

void WHFTableView::place_pull_views(lx::Rect frame) {
    // For a 500-point frame the header rests at y -432 and is 432 tall, and the footer rests at y
    // 432. The max keeps a frame under 68 points from giving the header a negative height.
    const double band = std::max(0.0, frame.height() - kHeaderCut);
    if (o_refreshFooterView)
        o_refreshFooterView->set_frame(
            lx::Rect(frame.x(), frame.height() - kHeaderCut, frame.width(), kFooterHeight));
    if (o_refreshHeaderView)
        o_refreshHeaderView->set_frame(lx::Rect(frame.x(), -band, frame.width(), band));
}

void WHFTableView::place_footer_below_rows() {
    if (!o_refreshFooterView || !has_subview(*o_refreshFooterView))
        return;
    if (!o_hasMore) {
        o_refreshFooterView->remove_from_superview();
        return;
    }
    // With rows 1200 points tall the footer sits at y 1200, just past the last row.
    o_refreshFooterView->set_frame(
        lx::Rect(0, content_size().height, bounds().width(), kFooterHeight));
}

void WHFTableView::layout_subviews() {
    lx::TableView::layout_subviews();
    // A page that lands after the finger has gone changes the rows with no scroll: the footer
    // would stay where the old end was, over the first new row, and over the last row for good
    // once the page was the last.
    place_footer_below_rows();
}

bool WHFTableView::has_subview(const lx::View& view) const {
    return view.superview().get() == this;
}

void WHFTableView::scrollViewDidScroll(lx::ScrollView& scroll_view) {
    const double y = scroll_view.content_offset().y;
    const double w = bounds().width();
    // A first pull past the top adds the header at one full table height, directly above the rows.
    if (y < -kPullMargin && o_refreshHeaderView) {
        if (!has_subview(*o_refreshHeaderView)) {
            const double h = bounds().height();
            o_refreshHeaderView->set_frame(lx::Rect(0, -h, w, h));
            add_subview(o_refreshHeaderView);
        }
        o_refreshHeaderView->scroll_view_did_scroll(scroll_view);
    } else if (y > kPullMargin && o_hasMore && !o_isLoading && o_refreshFooterView) {
        if (!has_subview(*o_refreshFooterView))
            add_subview(o_refreshFooterView);
        place_footer_below_rows();
        o_refreshFooterView->scroll_view_did_scroll(scroll_view);
    }
}

void WHFTableView::scrollViewDidEndDragging_willDecelerate(lx::ScrollView& scroll_view,
                                                           bool /*decelerate*/) {
    if (!o_refreshHeaderView || !o_refreshFooterView)
        return;
    // A pull past the top is the header's, whatever the footer did before.
    const bool past_top = scroll_view.content_offset().y < 0;
    const bool footer_shown = !past_top && has_subview(*o_refreshFooterView);
    // With nothing more to load, a shown footer only closes and no load fires.
    if (footer_shown && !o_hasMore) {
        o_refreshFooterView->finish_loading(scroll_view);
        return;
    }
    lx::PullRefreshView& view = footer_shown
                                    ? static_cast<lx::PullRefreshView&>(*o_refreshFooterView)
                                    : static_cast<lx::PullRefreshView&>(*o_refreshHeaderView);
    // Keep the view alive: the owner called from here may reset the table.
    auto keep = view.shared_from_this();
    view.scroll_view_did_end_dragging(scroll_view);
    view.finish_loading(scroll_view);
}

void WHFTableView::pull_refresh_did_trigger(lx::PullRefreshView&,
                                            lx::PullRefreshPosition position) {
    // This is set before the owner is called, so a second pull cannot fire until the owner clears
    // it.
    o_isLoading = true;
    auto owner = o_delegate.lock();
    if (!owner)
        return;
    if (position == lx::PullRefreshPosition::Header)
        owner->refreshData(*this);
    else
        owner->loadMoreData(*this);
}

bool WHFTableView::pull_refresh_is_loading(const lx::PullRefreshView&) {
    return o_isLoading;
}

// Only o_isRefreshing is cleared; o_isLoading stays set for the owner to clear.
void WHFTableView::endRefresh() {
    o_isRefreshing = false;
}

void WHFTableView::setHasMore_retData(std::int64_t shown_rows, const nlohmann::json* ret_data) {
    auto owner = o_delegate.lock();
    const std::int64_t total = owner ? owner->getTotalRows(ret_data) : -1;
    // With no owner or an unknown total (-1), loading goes on. A total of 40 with 20 rows shown
    // keeps it on; 40 rows shown ends it.
    o_hasMore = total == -1 || total > shown_rows;
}

void WHFTableView::resetTableFrame(lx::Rect frame) {
    set_frame(frame);
    place_pull_views(frame);
    if (o_refreshFooterView)
        o_refreshFooterView->remove_from_superview();
    if (o_refreshHeaderView)
        o_refreshHeaderView->remove_from_superview();
}
