/*
 * Shows a white tab root whose only content is the base class's navigation bar, titled with the
 * text passed in.
 */
#include "app/WTabPlaceholderViewController.h"

#include "platform/ui/View.h"

WTabPlaceholderViewController::WTabPlaceholderViewController(std::string title)
    : tab_title_(std::move(title)) {}

void WTabPlaceholderViewController::view_did_load() {
    WBaseViewController::view_did_load();
    view()->set_background_color(lx::Color::white());
    setupNavBarView(tab_title_);
}
