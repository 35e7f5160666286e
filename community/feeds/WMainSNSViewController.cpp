#include "community/feeds/WMainSNSViewController.h"

#include "app/WSettingViewController.h"
#include "platform/ui/View.h"

void WMainSNSViewController::view_did_load() {
    WBaseViewController::view_did_load();
    view()->set_background_color(lx::Color::white());
    setupNavBarView("一起玩");
    WSettingViewController::add_gear(*this);
}
