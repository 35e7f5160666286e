#pragma once

namespace lx {
class ViewController;
}

// What the app-wide state needs of the tab shell: the root shell (WTabBarController)
// implements it and hands itself to WGlobalDataMng::setup_tabbar at launch.
class WTabBarHost {
public:
    virtual ~WTabBarHost() = default;

    // Hides or shows the shell's bottom bar.
    virtual void set_tab_bar_hidden(bool hidden) = 0;
    // Whether the controller is the first screen of one of the tabs' navigation stacks.
    virtual bool is_tab_root(const lx::ViewController* controller) const = 0;
};
