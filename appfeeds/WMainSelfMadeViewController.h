#pragma once

#include "appfeeds/WFeedTabsViewController.h"

// The root screen of the "原创" tab: item builds, skill combos, lineups and rune pages, with the
// settings gear.
class WMainSelfMadeViewController : public WFeedTabsViewController {
public:
    WMainSelfMadeViewController();

    const char* class_name() const override { return "WMainSelfMadeViewController"; }

protected:
    void view_did_load() override;
};
