/*
 * Sets the status-bar-hidden preference at construction, and hides the status bar through the
 * application once the view has loaded, after the base class's load.
 */
#include "toolkit/WBaseHorzNavigationController.h"

#include "platform/ui/Application.h"

WBaseHorzNavigationController::WBaseHorzNavigationController(
    std::shared_ptr<lx::ViewController> root)
    : lx::NavigationController(std::move(root)) {
    set_prefers_status_bar_hidden(true);
}

void WBaseHorzNavigationController::view_did_load() {
    lx::NavigationController::view_did_load();
    lx::Application::shared()->set_status_bar_hidden(true, true);
}
