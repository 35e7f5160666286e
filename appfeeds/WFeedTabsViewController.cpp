/*
 * Builds a strip of tab buttons when the view loads and makes each tab's page only when that tab
 * is first shown. initView spreads the buttons evenly across the screen width, either inside the
 * bar or, on a hero screen, just below it. Each button's tag holds its tab index, so a tap calls
 * showTab with that index. showTab makes or reuses the page, hides the other pages and moves the
 * underline under the selected button.
 */
#include "appfeeds/WFeedTabsViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

// The colour of the selected tab's title and of the underline.
const lx::Color kAccent{0.8, 84.0 / 255, 40.0 / 255, 1};

}  // namespace

WFeedTabsViewController::WFeedTabsViewController(std::vector<Tab> tabs, WHeroDataMng::Record hero)
    : dic_hero(std::move(hero)), tabs_(std::move(tabs)), pages_(tabs_.size()) {}

std::shared_ptr<WFeedBaseTabView> WFeedTabsViewController::page(std::size_t index) const {
    // An index past the last tab gives null rather than failing.
    return index < pages_.size() ? pages_[index] : nullptr;
}

void WFeedTabsViewController::view_did_load() {
    WBaseViewController::view_did_load();
    initView();
}

void WFeedTabsViewController::initView() {
    view()->set_background_color(lx::Color::clear());
    setupNavBarView(screenTitle());
    navBarView()->set_frame(lx::Rect(0, 0, kWScreenW, kBarHeight));
    if (isHeroScreen())
        setupLeftBtn();
    else
        navBarView()->set_background_color(lx::Color::white(1));

    // The strip spans the screen minus a 20 margin on the left and a side margin on the right. For
    // example, a 375-wide screen with two root tabs gives each button a width of (375 - 20 - 45) /
    // 2 = 155.
    const double side = isHeroScreen() ? 30 : 45;
    const double w = (kWScreenW - 20 - side) / static_cast<double>(tabs_.size());
    const double y = isHeroScreen() ? kBarHeight : 2;
    std::shared_ptr<lx::View> strip =
        isHeroScreen() ? view() : std::static_pointer_cast<lx::View>(navBarView());
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        auto button =
            lx::View::make<lx::Button>(lx::Rect(20 + static_cast<double>(i) * w, y, w, 30));
        button->set_title(tabs_[i].title);
        button->set_tag(kTabTagBase + static_cast<int>(i));
        button->set_title_font(lx::Font::bold_system(18));
        // The handler holds the controller only weakly, so a button does not keep its screen
        // alive. shared_from_this needs the controller to be owned by a shared_ptr already.
        std::weak_ptr<WFeedTabsViewController> weak =
            std::static_pointer_cast<WFeedTabsViewController>(shared_from_this());
        button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
            if (auto self = weak.lock())
                self->showTab(sender.tag() - kTabTagBase);
        });
        strip->add_subview(button);
        tabBtn_.push_back(button);
        if (i == 0) {
            // There is only one underline, as wide as one tab. showTab later moves it to the x of
            // the selected button.
            line_tab_ = lx::View::make<lx::ImageView>(
                lx::Rect(35, isHeroScreen() ? kBarHeight + 30 : 35, w, 3.5));
            line_tab_->set_background_color(kAccent);
            strip->add_subview(line_tab_);
        }
    }

    if (isHeroScreen())
        setup_bottom_banner();
}

void WFeedTabsViewController::view_did_appear(bool animated) {
    WBaseViewController::view_did_appear(animated);
    // A page in slot 0 means the screen has appeared before, so the existing pages are only
    // redrawn. On the first appearance tab 0 is shown, which also creates its page.
    if (!pages_.empty() && pages_[0]) {
        for (const auto& page : pages_) {
            if (page)
                page->redraw_view();
        }
        return;
    }
    showTab(0);
}

void WFeedTabsViewController::showTab(int index) {
    const double n = kBarHeight;
    const lx::Rect frame = isHeroScreen() ? lx::Rect(0, n + 38, kWScreenW, kWScreenH - n - 44 - 38)
                                          : lx::Rect(0, n, kWScreenW, kWScreenH - n - 44);
    // An out-of-range index changes no page, but the buttons are still recoloured from the
    // previous selected_.
    if (index >= 0 && index < static_cast<int>(tabs_.size())) {
        auto& page = pages_[static_cast<std::size_t>(index)];
        if (!page) {
            page = lx::View::make<WFeedBaseTabView>(tabs_[static_cast<std::size_t>(index)].kind);
            page->setupView_frame(shared_from_this(), frame);
            // The hero record is handed to the page before its list request is set up.
            page->key_para = dic_hero;
            view()->add_subview(page);
            page->setup_list_request({}, nullptr);
        }
        for (const auto& other : pages_) {
            if (other)
                other->set_hidden(other != page);
        }
        page->redraw_view();
        selected_ = index;
    }
    for (const auto& button : tabBtn_) {
        // While selected_ is still -1, no button matches, so none is highlighted and the underline
        // stays where it is.
        const bool selected = button->tag() - kTabTagBase == selected_;
        button->set_title_color(selected ? kAccent : lx::Color::black());
        if (selected) {
            lx::Rect line = line_tab_->frame();
            line_tab_->set_frame(
                lx::Rect(button->frame().x(), line.y(), line.width(), line.height()));
        }
    }
}
