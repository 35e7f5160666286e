/*
 * Draws the tab bar and turns taps into tab choices. Construction lays out a white strip, then for
 * each tab a background view holding the icon and title, with a transparent button stacked above
 * it at the same frame. Only the background views change look, and their icon and title are found
 * again through tags. A tap or setCurIndex stores the index, redraws every tab in drawViewByIdx
 * and hands the index to the delegate through a weak reference.
 */
#include "app/WTabBarView.h"

#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "toolkit/WBaseViewController.h"

namespace {

constexpr double icon_size_w = 40;
constexpr double icon_size_h = 32;

}  // namespace

const std::vector<std::string>& WTabBarView::titles() {
    // Heap-allocated and never freed, so the list is never destroyed during static destruction;
    // the three lists must keep the same order and kTabCount entries, because layoutBtn and
    // drawViewByIdx index them by tab.
    static const auto* names =
        new std::vector<std::string>{"视频", "攻略", "数据", "原创", "一起玩"};
    return *names;
}

const std::vector<std::string>& WTabBarView::icon_names() {
    static const auto* names = new std::vector<std::string>{
        "menu_ic_video.png",  "menu_ic_strategy.png", "menu_ic_data.png",
        "menu_ic_create.png", "menu_ic_social.png",
    };
    return *names;
}

const std::vector<std::string>& WTabBarView::selected_icon_names() {
    static const auto* names = new std::vector<std::string>{
        "menu_ic_video_pressed.png",  "menu_ic_strategy_pressed.png", "menu_ic_data_pressed.png",
        "menu_ic_create_pressed.png", "menu_ic_social_pressed.png",
    };
    return *names;
}

WTabBarView::WTabBarView(lx::Rect frame, std::weak_ptr<WTabBarDelegate> delegate)
    : lx::View(frame), delegate_(std::move(delegate)) {
    layoutView();
}

void WTabBarView::layoutView() {
    tabbarView_ = View::make<lx::ImageView>(lx::Rect(0, 0, WComFunc::screen_w(), kHeight));
    tabbarView_->set_background_color(lx::Color::white());
    tabbarView_->set_user_interaction_enabled(true);
    add_subview(tabbarView_);
    arrayBtnImageNames_ = icon_names();
    arrayBtnAtImageNames_ = selected_icon_names();
    layoutBtn();
}

void WTabBarView::layoutBtn() {
    arrayBtns_.clear();
    arrayBtnBGViews_.clear();
    // Tabs split the screen width evenly: on a 375-point screen each tab is 75 points wide, tab 2
    // starts at x 150, and the 40-point icon is centred at x 17.5 inside it.
    double width = WComFunc::screen_w() / kTabCount;
    for (int i = 0; i < kTabCount; ++i) {
        lx::Rect frame(i * width, 0, width, kHeight);
        auto button = View::make<lx::Button>(frame, lx::ButtonType::Custom);
        button->set_tag(kButtonTagBase + i);
        // Builds the handler for one event. The handler keeps the bar's raw pointer, so each call
        // first checks that its weak copy of alive_ has not expired, which happens only once the
        // bar is destroyed.
        auto action = [this, alive = std::weak_ptr<const bool>(alive_)](
                          void (WTabBarView::*handler)(lx::Control&)) {
            return [this, alive, handler](lx::Control& sender) {
                if (!alive.expired())
                    (this->*handler)(sender);
            };
        };
        button->add_action(lx::ControlEventTouchUpInside, action(&WTabBarView::actionClick));
        button->add_action(lx::ControlEventTouchDown, action(&WTabBarView::actionTouchDown));
        button->add_action(lx::ControlEventTouchDragExit, action(&WTabBarView::actionDragOutside));

        auto background = View::make<lx::View>(frame);
        background->set_background_color(lx::Color::white());
        background->set_clips_to_bounds(true);
        background->set_tag(kBackgroundTagBase + i);

        auto icon = View::make<lx::ImageView>(
            lx::Rect((width - icon_size_w) / 2, 0, icon_size_w, icon_size_h),
            WImageMgr::com_image(arrayBtnImageNames_[i]));
        icon->set_tag(kIconTag);
        background->add_subview(icon);

        auto title = View::make<lx::Label>(lx::Rect(0, 33, width, 11));
        title->set_font(lx::Font::system(10));
        title->set_text_color(lx::Color::gray());
        title->set_text_alignment(lx::TextAlignment::Center);
        title->set_background_color(lx::Color::clear());
        title->set_tag(kTitleTag);
        title->set_text(titles()[i]);
        background->add_subview(title);

        tabbarView_->add_subview(background);
        arrayBtnBGViews_.push_back(background);
        // Added after its background, so it sits on top and receives the touches.
        tabbarView_->add_subview(button);
        arrayBtns_.push_back(button);
    }
    auto line = View::make<lx::View>(lx::Rect(0, 0, WComFunc::screen_w(), 1));
    line->set_background_color(lx::Color::gray());
    add_subview(line);
}

void WTabBarView::setCurIndex(int64_t index) {
    // Negative values wrap to large unsigned numbers, so one comparison checks both ends of 0..4.
    if (static_cast<uint64_t>(index) >= kTabCount)
        return;
    curIdx_ = index;
    drawViewByIdx();
    if (auto delegate = delegate_.lock())
        delegate->touchWTabBarAtIndex(curIdx_);
}

void WTabBarView::actionTouchDown(lx::Control&) {}

void WTabBarView::actionDragOutside(lx::Control&) {}

void WTabBarView::actionClick(lx::Control& sender) {
    // The tag is 100 + index, so subtracting the base recovers the tab number; for example, tag
    // 103 gives 3.
    curIdx_ = sender.tag() - kButtonTagBase;
    drawViewByIdx();
    if (auto delegate = delegate_.lock())
        delegate->touchWTabBarAtIndex(curIdx_);
}

void WTabBarView::drawViewByIdx() {
    for (size_t i = 0; i < arrayBtnBGViews_.size(); ++i) {
        const auto& background = arrayBtnBGViews_[i];
        // Selection is decided by matching the background's tag against 200 + curIdx_, not by its
        // position in the list.
        bool selected = background->tag() == curIdx_ + kBackgroundTagBase;
        if (auto title = std::dynamic_pointer_cast<lx::Label>(background->view_with_tag(kTitleTag)))
            title->set_text_color(selected ? WBaseViewController::accent_color()
                                           : lx::Color::gray());
        const auto& names = selected ? arrayBtnAtImageNames_ : arrayBtnImageNames_;
        if (auto icon =
                std::dynamic_pointer_cast<lx::ImageView>(background->view_with_tag(kIconTag)))
            icon->set_image(WImageMgr::com_image(names[i]));
    }
}
