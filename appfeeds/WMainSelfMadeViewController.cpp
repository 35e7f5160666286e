/*
 * Root tab screen with four pages: item builds, skill combos, lineups and runes. Once the base
 * class has built the tab strip, view_did_load adds the settings button.
 */
#include "appfeeds/WMainSelfMadeViewController.h"

WMainSelfMadeViewController::WMainSelfMadeViewController()
    : WFeedTabsViewController({{"出装", WFeedBaseTabView::Kind::Item},
                               {"连招", WFeedBaseTabView::Kind::Skill},
                               {"阵容", WFeedBaseTabView::Kind::Team},
                               {"符文", WFeedBaseTabView::Kind::Rune}}) {}

void WMainSelfMadeViewController::view_did_load() {
    WFeedTabsViewController::view_did_load();
    setupSettingBtn();
}
