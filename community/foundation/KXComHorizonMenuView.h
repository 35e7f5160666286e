#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

class KXComMenuItem;
class KXComMenuItemView;
namespace lx {
class Button;
class ImageView;
}  // namespace lx

// A one-row bar of tappable items (a picture, a title or both), evenly spaced or spread from
// margin to margin, with an optional indicator that slides under the tapped item.
//
// Inner layout by the item's `itemViewType`, for the bar's item size w x h and m = topMargin +
// bottomLineWidth: 0, 1, 3 picture only; 2 title only; 4 title over picture; 5 picture over
// title; 6 title; 7 square picture at the right of the title; 8 at the left; 9 the button's
// own background pictures (normal and pressed).
class KXComHorizonMenuView : public lx::View {
public:
    using SelectedBlock = std::function<void(KXComHorizonMenuView&, int)>;

    explicit KXComHorizonMenuView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComHorizonMenuView"; }

    bool isHighLightWhenDidSelected = false;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    int selectedIndex = 0;
    int lastIndex = 0;
    lx::Font itemTextFont;
    SelectedBlock selectedAtIndex;

    double itemSpace() const { return item_space_; }
    const std::vector<std::shared_ptr<KXComMenuItem>>& menuItems() const { return items_; }
    void setMenuItems(std::vector<std::shared_ptr<KXComMenuItem>> items);
    const std::vector<std::shared_ptr<KXComMenuItemView>>& menuItemViews() const {
        return item_views_;
    }

    lx::Size itemSize() const { return item_size_; }
    void setItemSize(lx::Size size);
    void setBgImage(lx::ImageRef image);
    const std::shared_ptr<lx::View>& bottomLine() const { return bottom_line_; }
    double bottomLineWidth() const { return bottom_line_width_; }
    void setBottomLineWidth(double width);
    const std::shared_ptr<lx::ImageView>& scrollIndicatorView() const { return indicator_; }
    void setScrollIndicatorWidth(double thickness);

    // Spreads the items from margin to margin (a single item sits in the middle).
    void reloadWithNewMenuItems_leftMargin_rightMargin_itemSize(
        std::vector<std::shared_ptr<KXComMenuItem>> items,
        double left,
        double right,
        lx::Size size);
    void reloadWithMenuItems_itemSize(std::vector<std::shared_ptr<KXComMenuItem>> items,
                                      lx::Size size);
    void reloadWithMenuItems_leftMargin_rightMargin_itemSize(
        std::vector<std::shared_ptr<KXComMenuItem>> items,
        double left,
        double right,
        lx::Size size);
    // Equal gaps before, between and after the items.
    void reloadItems();
    void reloadAnyTypeOfMenuItems();

    // The button of the item at the index; nothing outside the items.
    std::shared_ptr<lx::Button> viewWithIndex(int index) const;
    lx::Rect itemFrameWithIndex(int index) const;
    void menuItemsFrameWithMenuItem(KXComMenuItemView& view);
    void menuItemView_index(KXComMenuItemView& view, int index);
    void setMenuItemViewBlock(KXComMenuItemView& view);
    void scrollViewScrollToPageMenuItemView(KXComMenuItemView& view);

    static constexpr double indicatorSlide = 0.25;

private:
    void even_space();
    void finish_item(KXComMenuItemView& view, int index);

    double item_space_ = 0;
    std::vector<std::shared_ptr<KXComMenuItem>> items_;
    std::vector<std::shared_ptr<KXComMenuItemView>> item_views_;
    lx::Size item_size_{30, 30};
    double bottom_line_width_ = 0;
    std::shared_ptr<lx::View> bottom_line_;
    std::shared_ptr<lx::ImageView> indicator_;
    std::shared_ptr<lx::ImageView> background_;
};
