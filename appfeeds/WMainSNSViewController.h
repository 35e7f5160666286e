#pragma once

#include "appfeeds/WFeedTabsViewController.h"

// The root screen of the "一起玩" tab: team-up calls (with the zone filter) and show-offs, with the
// settings gear.
class WMainSNSViewController : public WFeedTabsViewController {
public:
    WMainSNSViewController();

    const char* class_name() const override { return "WMainSNSViewController"; }

protected:
    void view_did_load() override;
};
