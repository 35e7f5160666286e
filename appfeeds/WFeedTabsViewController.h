#pragma once

#include <memory>
#include <string>
#include <vector>

#include "appfeeds/WFeedBaseTabView.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class Button;
class ImageView;
}  // namespace lx

// A screen of post tab pages under a strip of tab buttons: a page is made, and its list
// loads, the first time its tab is shown; pages stay (hidden) when the user switches, so
// coming back reloads nothing. The community tab screens and the one-hero screen are made of
// it. Main thread only.
class WFeedTabsViewController : public WBaseViewController {
public:
    struct Tab {
        std::string title;
        WFeedBaseTabView::Kind kind;
    };

    static constexpr int kTabTagBase = 100;
    static constexpr double kBarHeight = 38;

    const std::vector<std::shared_ptr<lx::Button>>& tabBtn() const { return tabBtn_; }
    // The page of tab i, or nothing before it was first shown.
    std::shared_ptr<WFeedBaseTabView> page(std::size_t index) const;
    const std::shared_ptr<lx::ImageView>& line_tab() const { return line_tab_; }
    int selectedIndex() const { return selected_; }

    void showTab(int index);

protected:
    // `hero` restricts the pages to one hero's posts and puts the strip below the bar.
    WFeedTabsViewController(std::vector<Tab> tabs, WHeroDataMng::Record hero = nullptr);

    void view_did_load() override;
    void view_did_appear(bool animated) override;

    // The screen's own title ("" for the tab roots).
    virtual std::string screenTitle() const { return ""; }

    WHeroDataMng::Record dic_hero;

private:
    void initView();
    bool isHeroScreen() const { return dic_hero != nullptr; }

    std::vector<Tab> tabs_;
    std::vector<std::shared_ptr<lx::Button>> tabBtn_;
    std::vector<std::shared_ptr<WFeedBaseTabView>> pages_;
    std::shared_ptr<lx::ImageView> line_tab_;
    int selected_ = -1;
};
