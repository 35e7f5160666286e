#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace lx {
class Button;
class Control;
class ImageView;
}  // namespace lx

// Told which tab the user chose.
class WTabBarDelegate {
public:
    virtual ~WTabBarDelegate() = default;
    virtual void touchWTabBarAtIndex(int64_t index) = 0;
};

// The shell's 44-point bar of five tabs: an icon over a title each, the chosen one's title in
// the accent colour with its selected icon. Tags: button 100 + index, its background view
// 200 + index, and inside that the icon 98 and the title 99.
class WTabBarView : public lx::View {
public:
    static constexpr int kTabCount = 5;
    static constexpr double kHeight = 44;
    static constexpr int kButtonTagBase = 100;
    static constexpr int kBackgroundTagBase = 200;
    static constexpr int kIconTag = 98;
    static constexpr int kTitleTag = 99;

    // The tabs in bar order.
    static const std::vector<std::string>& titles();
    static const std::vector<std::string>& icon_names();
    static const std::vector<std::string>& selected_icon_names();

    WTabBarView(lx::Rect frame, std::weak_ptr<WTabBarDelegate> delegate);

    const char* class_name() const override { return "WTabBarView"; }

    // Chooses a tab and tells the delegate; an index outside 0..4 changes nothing.
    void setCurIndex(int64_t index);
    int64_t curIdx() const { return curIdx_; }

    const std::shared_ptr<lx::ImageView>& tabbarView() const { return tabbarView_; }
    const std::vector<std::shared_ptr<lx::Button>>& arrayBtns() const { return arrayBtns_; }
    const std::vector<std::shared_ptr<lx::View>>& arrayBtnBGViews() const {
        return arrayBtnBGViews_;
    }

private:
    void layoutView();
    void layoutBtn();
    void actionClick(lx::Control& sender);
    // A finger coming down on a tab, or dragged off it: the tab changes only when it lifts
    // (actionClick), so these do nothing.
    void actionTouchDown(lx::Control& sender);
    void actionDragOutside(lx::Control& sender);
    void drawViewByIdx();

    // Lets the buttons' actions see whether the bar still exists. The buttons are made while
    // the bar is being constructed, before it has a weak reference to give them, and a button
    // may be held past its bar.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    std::weak_ptr<WTabBarDelegate> delegate_;
    std::shared_ptr<lx::ImageView> tabbarView_;
    std::vector<std::shared_ptr<lx::Button>> arrayBtns_;
    std::vector<std::shared_ptr<lx::View>> arrayBtnBGViews_;
    std::vector<std::string> arrayBtnImageNames_;
    std::vector<std::string> arrayBtnAtImageNames_;
    int64_t curIdx_ = 0;
};
