#pragma once

#include "app/WBaseViewController.h"

// The root screen of the "一起玩" tab: a base screen with the tab's title and the settings gear; as
// a tab root it shows the tab bar.
class WMainSNSViewController : public WBaseViewController {
public:
    WMainSNSViewController() = default;

    const char* class_name() const override { return "WMainSNSViewController"; }

protected:
    void view_did_load() override;
};
