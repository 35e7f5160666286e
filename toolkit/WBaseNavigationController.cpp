/*
 * Like the landscape controller but portrait-only: the preferences are set at construction, and
 * the status bar is hidden through the application after the base view load.
 */
#include "toolkit/WBaseNavigationController.h"

#include "platform/ui/Application.h"

WBaseNavigationController::WBaseNavigationController(std::shared_ptr<lx::ViewController> root)
    : lx::NavigationController(std::move(root)) {
    set_prefers_status_bar_hidden(true);
    set_portrait_only(true);
}

void WBaseNavigationController::view_did_load() {
    lx::NavigationController::view_did_load();
    lx::Application::shared()->set_status_bar_hidden(true, true);
}
