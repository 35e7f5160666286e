#pragma once

#include "platform/widgets/PullRefreshView.h"

namespace lx {

// The pull-up-to-load-more view below a list's rows. It sits on the content's bottom edge, so
// its band shows as the user pulls the list up past the end. A list shorter than its view
// counts as ending at the view's bottom.
class PullRefreshFooterView : public PullRefreshView {
public:
    explicit PullRefreshFooterView(Rect frame = {});

    const char* class_name() const override { return "PullRefreshFooterView"; }

    double pulled_distance(const ScrollView& scroll_view) const override;
    std::string text_for_state(PullRefreshState state) const override;

protected:
    Rect band_rect() const override;
    EdgeInsets loading_inset(const ScrollView& scroll_view, EdgeInsets inset) const override;
    bool arrow_points_down(PullRefreshState state) const override;
};

}  // namespace lx
