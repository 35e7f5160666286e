/*
 * Sets up community navigation: the status bar is hidden and the screen kept portrait from
 * construction. The bar is tinted with barColor only after the base class's view_did_load has run.
 */
#include "community/foundation/KXComNavigationController.h"

#include "community/foundation/KXComTools.h"
#include "platform/ui/NavigationBar.h"

KXComNavigationController::KXComNavigationController(std::shared_ptr<lx::ViewController> root)
    : lx::NavigationController(std::move(root)) {
    set_prefers_status_bar_hidden(true);
    set_portrait_only(true);
}

void KXComNavigationController::view_did_load() {
    lx::NavigationController::view_did_load();
    navigation_bar()->set_background_color(KXComTools::colorWithHexString(barColor));
}
