#pragma once

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/ui/TableView.h"
#include "platform/widgets/PullRefreshDelegate.h"
#include "toolkit/WHFTableViewDelegate.h"

namespace lx {
class PullRefreshFooterView;
class PullRefreshHeaderView;
}  // namespace lx

// The refreshable list of the makers' screens: a table with a pull-down header that asks the
// owner to refresh and a pull-up footer that asks it for more rows.
//
// The owner stays the table's delegate and forwards its scroll callbacks to
// scrollViewDidScroll and scrollViewDidEndDragging_willDecelerate. The table adds the pull
// views on the first pull past an edge, sets o_isLoading when one fires and calls the owner;
// the owner loads, updates its rows and clears o_isLoading. The pull views close again at
// once when the finger lifts, so neither stays open while the owner loads. The footer stands
// on the rows' end: rows that land later move it down with them, and it leaves the table once
// there is no more to load. Main thread only.
class WHFTableView : public lx::TableView, public lx::PullRefreshDelegate {
public:
    explicit WHFTableView(lx::Rect frame = {},
                          lx::TableViewStyle style = lx::TableViewStyle::Plain);
    ~WHFTableView() override;

    const char* class_name() const override { return "WHFTableView"; }

    // Called once by the owner after giving the table its final frame: keeps the owner and
    // makes the two pull views (not yet shown).
    void setParaWithDelegate(std::weak_ptr<WHFTableViewDelegate> owner);

    void scrollViewDidScroll(lx::ScrollView& scroll_view);
    void scrollViewDidEndDragging_willDecelerate(lx::ScrollView& scroll_view, bool decelerate);

    void endRefresh();
    // o_hasMore turns off once the rows shown reach the total the owner names for the reply.
    void setHasMore_retData(std::int64_t shown_rows, const nlohmann::json* ret_data);
    // Takes the frame and puts both pull views back, off the table, for the next pull to add.
    void resetTableFrame(lx::Rect frame);

    void layout_subviews() override;

    // lx::PullRefreshDelegate
    void pull_refresh_did_trigger(lx::PullRefreshView& view,
                                  lx::PullRefreshPosition position) override;
    bool pull_refresh_is_loading(const lx::PullRefreshView& view) override;

    std::weak_ptr<WHFTableViewDelegate> o_delegate;
    std::shared_ptr<lx::PullRefreshHeaderView> o_refreshHeaderView;
    std::shared_ptr<lx::PullRefreshFooterView> o_refreshFooterView;
    // More rows can be loaded; without it the footer never shows.
    bool o_hasMore = false;
    // A refresh or load is under way; no pull fires while it is set.
    bool o_isLoading = false;
    // Kept for the owners.
    bool o_isRefreshing = false;

    static constexpr double kPullMargin = 10;
    static constexpr double kFooterHeight = 65;

private:
    void place_pull_views(lx::Rect frame);
    // Puts a shown footer on the end of the rows, or takes it off without more to load.
    void place_footer_below_rows();
    bool has_subview(const lx::View& view) const;
};
