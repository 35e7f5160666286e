#pragma once

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "toolkit/WBaseViewController.h"

class WBaseTabView;
class WHeroTabView;
class WItemTabView;
class WRuneTabView;

namespace lx {
class Button;
class Control;
class ImageView;
}  // namespace lx

// The root screen of the game-data tab: a white strip with the words "英雄", "物品" and "符文"
// over one of three pages (heroes, items, runes), and a gear that opens the settings. A page is
// made the first time its word is chosen and kept from then on; choosing a word hides the
// other pages. Each appearance after the first lets the pages refresh when they asked to.
class WMainDataViewController : public WBaseViewController {
public:
    WMainDataViewController();
    ~WMainDataViewController() override;

    const char* class_name() const override { return "WMainDataViewController"; }

    void initView();
    void actionClickTab(lx::Control& button);
    // Shows page 0 (heroes), 1 (items) or 2 (runes); any other index only recolours the words.
    void showTab(int index);
    void actionSetting(lx::Control& sender);
    // The developer's writer of the encrypted data files (WGlobalDataMng::do_enc); no control
    // is wired to it.
    void actionTestDes();

    const std::array<std::shared_ptr<lx::Button>, 3>& tabBtn() const { return tabBtn_; }
    const std::shared_ptr<lx::ImageView>& line_tab() const { return line_tab_; }
    const std::shared_ptr<WHeroTabView>& hero_view() const { return hero_view_; }
    const std::shared_ptr<WItemTabView>& item_view() const { return item_view_; }
    const std::shared_ptr<WRuneTabView>& rune_view() const { return rune_view_; }

    static constexpr double kStripHeight = 38;
    static constexpr double kTabBarHeight = 44;
    static constexpr int kTabButtonTag = 100;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;
    void view_did_disappear(bool animated) override;

private:
    // The pages' frame: between the strip and the tab bar.
    lx::Rect page_frame() const;
    // A hidden item or rune page lets its rows' pictures go; shown again, its rows draw them.
    void set_page_hidden(WBaseTabView& page, bool hidden);
    // Every page made, in strip order.
    std::vector<WBaseTabView*> made_pages() const;
    void release_pictures(WBaseTabView& page);
    // Draws the rows of a page that let its pictures go; nothing for one that kept them.
    void draw_released_pictures(WBaseTabView& page);

    std::array<std::shared_ptr<lx::Button>, 3> tabBtn_;
    std::shared_ptr<WHeroTabView> hero_view_;
    std::shared_ptr<WItemTabView> item_view_;
    std::shared_ptr<WRuneTabView> rune_view_;
    std::shared_ptr<lx::ImageView> line_tab_;
    // Pages whose rows let their pictures go: hidden item and rune pages, and every page while
    // the screen is away (another tab shown, or a screen pushed over it).
    std::set<const WBaseTabView*> released_;
};
