/*
 * Holds the guides and news tabs under a white strip of two tab buttons with an underline. showTab
 * makes each tab view the first time it is shown, hides the other one, and moves the colour and
 * underline to the chosen button.
 */
#include "datascreens/lists/WMainGLViewController.h"

#include "datascreens/lists/WGLTabView.h"
#include "datascreens/lists/WNewsTabView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace {

const char* const kTabWords[] = {"攻略", "新闻"};
constexpr int kTabButtonTag = 100;

}  // namespace

WMainGLViewController::WMainGLViewController() = default;
WMainGLViewController::~WMainGLViewController() = default;

void WMainGLViewController::view_did_load() {
    WBaseViewController::view_did_load();
    view()->set_background_color(lx::Color::gray());
    initView();
}

void WMainGLViewController::initView() {
    view()->set_background_color(lx::Color::clear());
    setupNavBarView(std::nullopt);
    navBarView()->set_frame(lx::Rect(0, 0, kWScreenW, kStripHeight));
    navBarView()->set_background_color(lx::Color::white());

    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    // Two equal buttons sit between 35 points at the left and 45 at the right: with a 375-point
    // screen b is 147.5, so the buttons start at 35 and 182.5.
    const double b = (kWScreenW - 35 - 45) / 2;
    for (int i = 0; i < 2; ++i) {
        auto button = lx::View::make<lx::Button>(lx::Rect(35 + i * b, 2, b, 30));
        button->set_title(kTabWords[i]);
        button->set_title_color(i == 0 ? accent_color() : lx::Color::black());
        button->set_title_font(lx::Font::bold_system(18));
        button->set_tag(kTabButtonTag + i);
        // The controller is held weakly, so the buttons do not keep it alive.
        button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
            if (auto self = std::static_pointer_cast<WMainGLViewController>(weak.lock()))
                self->actionClickTab(sender);
        });
        navBarView()->add_subview(button);
        tab_buttons_[i] = button;
    }
    line_tab_ = lx::View::make<lx::ImageView>(lx::Rect(35, 35, b, 3.5));
    line_tab_->set_background_color(accent_color());
    navBarView()->add_subview(line_tab_);
}

void WMainGLViewController::actionClickTab(lx::Control& button) {
    // Tag 100 is the guides tab and 101 is news; showTab ignores any other tag.
    showTab(button.tag() - kTabButtonTag);
}

void WMainGLViewController::showTab(int index) {
    if (index != 0 && index != 1)
        return;
    const lx::Rect frame(0, kStripHeight, kWScreenW, kWScreenH - kStripHeight - kTabBarHeight);
    std::shared_ptr<WGLTabView> shown;
    if (index == 1) {
        if (!news_view_) {
            news_view_ = lx::View::make<WNewsTabView>();
            view()->add_subview(news_view_);
            // The frame is set after the view is added, below the strip and above the tab bar.
            news_view_->setupView_frame(shared_from_this(), frame);
        }
        shown = news_view_;
    } else {
        if (!gl_view_) {
            gl_view_ = lx::View::make<WGLTabView>();
            view()->add_subview(gl_view_);
            gl_view_->setupView_frame(shared_from_this(), frame);
        }
        shown = gl_view_;
    }
    // Both tab views may exist, but only the shown one stays visible.
    if (gl_view_)
        gl_view_->set_hidden(shown != gl_view_);
    if (news_view_)
        news_view_->set_hidden(shown != news_view_);
    shown->redraw_view();

    for (int i = 0; i < 2; ++i)
        tab_buttons_[i]->set_title_color(i == index ? accent_color() : lx::Color::black());
    lx::Rect bar = line_tab_->frame();
    // Only x moves; the underline keeps its width, height and y.
    bar.origin.x = tab_buttons_[index]->frame().x();
    line_tab_->set_frame(bar);
}

void WMainGLViewController::view_did_appear(bool animated) {
    WBaseViewController::view_did_appear(animated);
    // The first appearance shows the guides tab; later ones redraw every tab view already made.
    if (gl_view_) {
        gl_view_->redraw_view();
        if (news_view_)
            news_view_->redraw_view();
    } else {
        showTab(0);
    }
}
