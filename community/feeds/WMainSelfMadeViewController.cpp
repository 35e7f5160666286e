/*
 * Loads the "原创" tab root in this order: the base load, a white background, the tab title in the
 * bar, then the settings gear.
 */
#include "community/feeds/WMainSelfMadeViewController.h"

#include "app/WSettingViewController.h"
#include "platform/ui/View.h"

void WMainSelfMadeViewController::view_did_load() {
    WBaseViewController::view_did_load();
    view()->set_background_color(lx::Color::white());
    setupNavBarView("原创");
    WSettingViewController::add_gear(*this);
}
