/*
 * The constructor hands the feed-tab base its two tabs, "开黑" and "秀秀". view_did_load adds the
 * settings gear only after the base has finished loading.
 */
#include "community/feeds/WMainSNSViewController.h"

#include "app/WSettingViewController.h"

WMainSNSViewController::WMainSNSViewController()
    : WFeedTabsViewController({{"开黑", WFeedBaseTabView::Kind::PlayTeam},
                               {"秀秀", WFeedBaseTabView::Kind::PlayShow}}) {}

void WMainSNSViewController::view_did_load() {
    WFeedTabsViewController::view_did_load();
    WSettingViewController::add_gear(*this);
}
