/*
 * Root tab screen with team-up and show-off pages. It adds the settings button after the base
 * class has built its tab strip.
 */
#include "appfeeds/WMainSNSViewController.h"

WMainSNSViewController::WMainSNSViewController()
    : WFeedTabsViewController({{"开黑", WFeedBaseTabView::Kind::PlayTeam},
                               {"秀秀", WFeedBaseTabView::Kind::PlayShow}}) {}

void WMainSNSViewController::view_did_load() {
    WFeedTabsViewController::view_did_load();
    setupSettingBtn();
}
