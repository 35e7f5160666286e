/*
 * Builds the screen when its view loads: a bar titled title_pre_, a back button and, filling the
 * rest, a post list driven by request_.
 */
#include "appfeeds/WComFeedViewController.h"

#include "appfeeds/WFeedListView.h"
#include "services/community/CommunityListRequest.h"

void WComFeedViewController::view_did_load() {
    WBaseViewController::view_did_load();
    setupNavBarView(title_pre_);
    setupLeftBtn();
    constexpr double kTop = kNavBarHeight + 1;
    list_ = lx::View::make<WFeedListView>(lx::Rect(0, kTop, kWScreenW, kWScreenH - kTop));
    list_->setup_request(shared_from_this(), request_);
    view()->add_subview(list_);
}
