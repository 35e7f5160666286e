#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/WTabBarView.h"
#include "gamedata/WTabBarHost.h"
#include "platform/ui/ViewController.h"

class WBaseNavigationController;

// The window's root: the five tab screens, each in its own navigation controller, and the tab
// bar at the bottom. A tap on the bar swaps which navigation view is shown (they are not child
// controllers; their views come and go by hand); each tab keeps its stack across switches. The
// game-data tab is chosen when the view loads.
class WTabBarController : public lx::ViewController, public WTabBarDelegate, public WTabBarHost {
public:
    // The tag of the navigation view shown.
    static constexpr int kShownTabTag = 98456345;
    static constexpr int64_t kLaunchTabIndex = 2;

    WTabBarController();

    const char* class_name() const override { return "WTabBarController"; }

    const std::shared_ptr<WTabBarView>& tabbar() const { return tabbar_; }
    // The tabs' navigation controllers in bar order; empty until the view loads.
    const std::vector<std::shared_ptr<WBaseNavigationController>>& arrayViewControllers() const {
        return arrayViewControllers_;
    }

    // WTabBarDelegate
    void touchWTabBarAtIndex(int64_t index) override;

    // WTabBarHost
    void set_tab_bar_hidden(bool hidden) override;
    bool is_tab_root(const lx::ViewController* controller) const override;

protected:
    void view_did_load() override;

private:
    static std::vector<std::shared_ptr<WBaseNavigationController>> getViewcontrollers();

    std::shared_ptr<WTabBarView> tabbar_;
    std::vector<std::shared_ptr<WBaseNavigationController>> arrayViewControllers_;
};
