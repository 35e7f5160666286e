/*
 * Builds the data screen's strip of three words over pages made on demand, and keeps each page's
 * tile pictures in step with what is seen. initView lays out the strip; a word tap goes through
 * actionClickTab to showTab, which makes the page on first use, hides the others through
 * set_page_hidden and moves the underline. The released_ set records which pages have let their
 * pictures go, so a page is released once and redrawn once per change. The appearance callbacks
 * release every page when the screen leaves, redraw the shown page as it returns, and open the
 * hero page on the first appearance.
 */
#include "datascreens/WMainDataViewController.h"

#include "datascreens/WHeroTabView.h"
#include "datascreens/WItemTabView.h"
#include "datascreens/WMainTileCell.h"
#include "datascreens/WRuneTabView.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WImageMgr.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace {

// Indexed by tab position 0 to 2, the same order showTab and made_pages use for the hero, item and
// rune pages.
const char* const kTabWords[] = {"英雄", "物品", "符文"};

}  // namespace

WMainDataViewController::WMainDataViewController() = default;
WMainDataViewController::~WMainDataViewController() = default;

void WMainDataViewController::view_did_load() {
    WBaseViewController::view_did_load();
    view()->set_background_color(lx::Color::white());
    initView();
}

void WMainDataViewController::initView() {
    view()->set_background_color(lx::Color::clear());
    setupNavBarView(std::nullopt);
    navBarView()->set_frame(lx::Rect(0, 0, kWScreenW, kStripHeight));
    navBarView()->set_background_color(lx::Color::white());

    // The handlers hold the controller weakly, so the strip's buttons, which its own views keep,
    // form no cycle with it; a tap after the controller is gone does nothing.
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    auto on_self = [weak](void (WMainDataViewController::*action)(lx::Control&)) {
        return [weak, action](lx::Control& sender) {
            if (auto self = std::static_pointer_cast<WMainDataViewController>(weak.lock()))
                ((*self).*action)(sender);
        };
    };

    // Three equal buttons share the width left after a 30-point left margin and 45 points for the
    // gear; on a 375-point screen w = (375 - 75) / 3 = 100, so they start at x = 30, 130 and 230.
    const double w = (kWScreenW - 30 - 45) / 3;
    for (int i = 0; i < 3; ++i) {
        auto button = lx::View::make<lx::Button>(lx::Rect(30 + i * w, 2, w, 30));
        button->set_title(kTabWords[i]);
        button->set_title_color(lx::Color::black());
        button->set_title_font(lx::Font::bold_system(18.8));
        // The tag carries the index back: actionClickTab subtracts kTabButtonTag to get 0, 1 or 2.
        button->set_tag(kTabButtonTag + i);
        button->add_action(lx::ControlEventTouchUpInside,
                           on_self(&WMainDataViewController::actionClickTab));
        navBarView()->add_subview(button);
        tabBtn_[i] = button;
    }

    // showTab later changes only this bar's x, to the chosen button's left edge; its width and
    // height stay as set here.
    line_tab_ = lx::View::make<lx::ImageView>(lx::Rect(35, 35, w, 3.5));
    line_tab_->set_background_color(accent_color());
    navBarView()->add_subview(line_tab_);

    // The 25-point gear picture and its 40-point button are separate views; the button spans from
    // 45 to 5 points short of the right edge, a larger tap area than the picture.
    navBarView()->add_subview(lx::View::make<lx::ImageView>(
        lx::Rect(kWScreenW - 35, 3, 25, 25), WImageMgr::com_image("btn_setting.png")));
    auto gear = lx::View::make<lx::Button>(lx::Rect(kWScreenW - 45, 3, 40, 40));
    gear->add_action(lx::ControlEventTouchUpInside,
                     on_self(&WMainDataViewController::actionSetting));
    navBarView()->add_subview(gear);
}

void WMainDataViewController::actionClickTab(lx::Control& button) {
    showTab(button.tag() - kTabButtonTag);
}

lx::Rect WMainDataViewController::page_frame() const {
    // On a 667-point-tall screen the page is 667 - 38 - 44 = 585 points tall.
    return lx::Rect(0, kStripHeight, kWScreenW, kWScreenH - kStripHeight - kTabBarHeight);
}

void WMainDataViewController::set_page_hidden(WBaseTabView& page, bool hidden) {
    // An unchanged state returns at once, so showTab can pass every page and only real changes
    // touch released_ or redraw rows.
    if (page.is_hidden() == hidden)
        return;
    page.set_hidden(hidden);
    if (!hidden) {
        draw_released_pictures(page);
        return;
    }
    // The hero page, the one shown most, keeps its pictures behind the others while the screen
    // is shown: drawing its rows again also adds marks and fills prices.
    if (&page != hero_view_.get())
        release_pictures(page);
}

std::vector<WBaseTabView*> WMainDataViewController::made_pages() const {
    std::vector<WBaseTabView*> pages;
    for (WBaseTabView* page : {static_cast<WBaseTabView*>(hero_view_.get()),
                               static_cast<WBaseTabView*>(item_view_.get()),
                               static_cast<WBaseTabView*>(rune_view_.get())}) {
        if (page)
            pages.push_back(page);
    }
    return pages;
}

void WMainDataViewController::release_pictures(WBaseTabView& page) {
    if (released_.insert(&page).second)
        WMainTileCell::release_pictures_under(page);
}

void WMainDataViewController::draw_released_pictures(WBaseTabView& page) {
    if (released_.erase(&page) > 0)
        WMainTileCell::draw_rows_under(page);
}

void WMainDataViewController::showTab(int index) {
    // shown stays null for an index other than 0, 1 or 2, and then no page changes visibility.
    std::shared_ptr<WBaseTabView> shown;
    if (index == 0) {
        if (!hero_view_) {
            // Each page is made only on its first choice, added to the view before its setup, and
            // kept in its member from then on.
            hero_view_ = lx::View::make<WHeroTabView>();
            view()->add_subview(hero_view_);
            hero_view_->setupView_frame(shared_from_this(), page_frame());
            hero_view_->set_background_color(lx::Color::clear());
        }
        shown = hero_view_;
    } else if (index == 1) {
        if (!item_view_) {
            item_view_ = lx::View::make<WItemTabView>();
            view()->add_subview(item_view_);
            item_view_->setupView_frame(shared_from_this(), page_frame());
        }
        shown = item_view_;
    } else if (index == 2) {
        if (!rune_view_) {
            rune_view_ = lx::View::make<WRuneTabView>();
            view()->add_subview(rune_view_);
            rune_view_->setupView_frame(shared_from_this(), page_frame());
        }
        shown = rune_view_;
    }
    if (shown) {
        // Every made page other than the chosen one is hidden and the chosen one shown before it
        // is asked to redraw.
        for (WBaseTabView* page : made_pages())
            set_page_hidden(*page, page != shown.get());
        shown->redraw_view();
    }

    // tabBtn_ and line_tab_ are filled in initView, so showTab needs view_did_load to have run.
    for (int i = 0; i < 3; ++i)
        tabBtn_[i]->set_title_color(i == index ? accent_color() : lx::Color::black());
    if (index >= 0 && index < 3) {
        lx::Rect bar = line_tab_->frame();
        bar.origin.x = tabBtn_[index]->frame().x();
        line_tab_->set_frame(bar);
    }
}

void WMainDataViewController::actionSetting(lx::Control& /*sender*/) {
    pushSettings();
}

void WMainDataViewController::actionTestDes() {
    WGlobalDataMng::do_enc();
}

void WMainDataViewController::view_will_appear(bool animated) {
    WBaseViewController::view_will_appear(animated);
    // Only the visible page is drawn again; hidden pages stay in released_ until set_page_hidden
    // shows them.
    for (WBaseTabView* page : made_pages()) {
        if (!page->is_hidden())
            draw_released_pictures(*page);
    }
}

// Away from the screen no page is seen: their rows let their pictures go (the icons wait in the
// game-image cache while it has room) and the page shown draws them again as the screen comes
// back.
void WMainDataViewController::view_did_disappear(bool animated) {
    WBaseViewController::view_did_disappear(animated);
    // release_pictures skips pages already in released_, so hidden item and rune pages are not
    // released twice.
    for (WBaseTabView* page : made_pages())
        release_pictures(*page);
}

void WMainDataViewController::view_did_appear(bool animated) {
    WBaseViewController::view_did_appear(animated);
    // hero_view_ is null only before the first appearance, when showTab(0) makes it; later
    // appearances ask every made page, hidden ones too, to redraw.
    if (hero_view_) {
        hero_view_->redraw_view();
        if (item_view_)
            item_view_->redraw_view();
        if (rune_view_)
            rune_view_->redraw_view();
    } else {
        showTab(0);
    }
}
