#include "community/feeds/WMainSNSViewController.h"

WMainSNSViewController::WMainSNSViewController()
    : WFeedTabsViewController({{"开黑", WFeedBaseTabView::Kind::PlayTeam},
                               {"秀秀", WFeedBaseTabView::Kind::PlayShow}}) {}
