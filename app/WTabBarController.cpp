/*
 * Builds the tab shell: each tab is a navigation controller around a fresh root screen picked by
 * bar position, and a WTabBarView is pinned to the bottom of the screen. view_did_load fills the
 * list that touchWTabBarAtIndex indexes and is_tab_root scans. It then selects the launch tab
 * through the bar, which calls back into touchWTabBarAtIndex to put that tab's view on screen.
 */
#include "app/WTabBarController.h"

#include "appfeeds/WMainSNSViewController.h"
#include "appfeeds/WMainSelfMadeViewController.h"
#include "datascreens/WMainDataViewController.h"
#include "datascreens/lists/WMainGLViewController.h"
#include "datascreens/videos/WMainVideoViewController.h"
#include "gamedata/WComFunc.h"
#include "toolkit/WBaseNavigationController.h"

namespace {

// The root screen of the game-data tab.
std::shared_ptr<lx::ViewController> make_data_tab_root() {
    return std::make_shared<WMainDataViewController>();
}

// Index 4 and every index past it fall to the default branch, so raising kTabCount above 5 would
// repeat the last screen rather than fail.
std::shared_ptr<lx::ViewController> make_tab_root(size_t index) {
    switch (index) {
        case 0:
            return std::make_shared<WMainVideoViewController>();
        case 1:
            return std::make_shared<WMainGLViewController>();
        case 2:
            return make_data_tab_root();
        case 3:
            return std::make_shared<WMainSelfMadeViewController>();
        default:
            return std::make_shared<WMainSNSViewController>();
    }
}

}  // namespace

WTabBarController::WTabBarController() {
    set_prefers_status_bar_hidden(true);
    set_portrait_only(true);
}

std::vector<std::shared_ptr<WBaseNavigationController>> WTabBarController::getViewcontrollers() {
    std::vector<std::shared_ptr<WBaseNavigationController>> entries;
    for (size_t i = 0; i < WTabBarView::kTabCount; ++i)
        entries.push_back(std::make_shared<WBaseNavigationController>(make_tab_root(i)));
    return entries;
}

void WTabBarController::view_did_load() {
    lx::ViewController::view_did_load();
    arrayViewControllers_ = getViewcontrollers();
    double width = WComFunc::screen_w();
    double height = WComFunc::screen_h();
    // The bar gets only a weak reference to this controller as its delegate, so no ownership cycle
    // forms; shared_from_this requires that a shared_ptr already owns this controller.
    auto self = std::static_pointer_cast<WTabBarController>(shared_from_this());
    tabbar_ = lx::View::make<WTabBarView>(
        lx::Rect(0, height - WTabBarView::kHeight, width, WTabBarView::kHeight),
        std::weak_ptr<WTabBarDelegate>(self));
    view()->add_subview(tabbar_);
    tabbar_->setCurIndex(kLaunchTabIndex);
}

void WTabBarController::touchWTabBarAtIndex(int64_t index) {
    // A negative index wraps to a huge unsigned value and is rejected along with indexes that are
    // too large; before view_did_load the list is empty, so every index is ignored.
    if (static_cast<uint64_t>(index) >= arrayViewControllers_.size())
        return;
    auto container = view();
    // Copied: removing changes the list.
    auto subviews = container->subviews();
    for (const auto& shown : subviews) {
        if (shown->tag() == kShownTabTag)
            shown->remove_from_superview();
    }
    auto chosen = arrayViewControllers_[static_cast<size_t>(index)]->view();
    chosen->set_tag(kShownTabTag);
    chosen->set_frame(lx::Rect(0, 0, WComFunc::screen_w(), WComFunc::screen_h()));
    // Inserted below the bar, so the full-screen tab view never covers it.
    container->insert_subview_below(chosen, tabbar_);
}

void WTabBarController::set_tab_bar_hidden(bool hidden) {
    if (tabbar_)
        tabbar_->set_hidden(hidden);
}

bool WTabBarController::is_tab_root(const lx::ViewController* controller) const {
    for (const auto& navigation : arrayViewControllers_) {
        auto stack = navigation->view_controllers();
        if (!stack.empty() && stack.front().get() == controller)
            return true;
    }
    return false;
}
