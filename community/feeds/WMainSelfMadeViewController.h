#pragma once

#include "app/WBaseViewController.h"

// The root screen of the "原创" tab: a base screen with the tab's title and the settings gear; as a
// tab root it shows the tab bar.
class WMainSelfMadeViewController : public WBaseViewController {
public:
    WMainSelfMadeViewController() = default;

    const char* class_name() const override { return "WMainSelfMadeViewController"; }

protected:
    void view_did_load() override;
};
