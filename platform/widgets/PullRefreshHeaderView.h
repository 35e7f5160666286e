#pragma once

#include "platform/widgets/PullRefreshView.h"

namespace lx {

// The pull-down-to-refresh view above a list's rows. It sits above the content (its bottom
// edge on the content's top), so its band shows as the user pulls the list down past the top.
class PullRefreshHeaderView : public PullRefreshView {
public:
    explicit PullRefreshHeaderView(Rect frame = {});

    const char* class_name() const override { return "PullRefreshHeaderView"; }

    double pulled_distance(const ScrollView& scroll_view) const override;
    std::string text_for_state(PullRefreshState state) const override;

protected:
    Rect band_rect() const override;
    EdgeInsets loading_inset(const ScrollView& scroll_view, EdgeInsets inset) const override;
    bool arrow_points_down(PullRefreshState state) const override;
};

}  // namespace lx
