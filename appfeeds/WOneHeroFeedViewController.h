#pragma once

#include "appfeeds/WFeedTabsViewController.h"

// One hero's posts, opened from the hero's detail: its item builds, skill combos and rune pages,
// found by the hero's name, under a strip below the titled bar, with the back button.
class WOneHeroFeedViewController : public WFeedTabsViewController {
public:
    explicit WOneHeroFeedViewController(WHeroDataMng::Record hero);

    const char* class_name() const override { return "WOneHeroFeedViewController"; }

protected:
    std::string screenTitle() const override;
};
