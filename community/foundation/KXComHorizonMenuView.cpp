/*
 * Lays out a one-row bar of menu item views over a grey background picture, with a bottom line and
 * an optional sliding indicator. The items and their views sit in two parallel vectors:
 * setMenuItems fills them, and a reload method then computes the gap between items, frames each
 * view and finishes it through finish_item (inner layout, highlight state, tap block, adding it as
 * a subview). A tap goes through the block to update selectedIndex and lastIndex, slide the
 * indicator and call selectedAtIndex. The item size must be set before a reload, since frames,
 * gaps and inner layouts all read it.
 */
#include "community/foundation/KXComHorizonMenuView.h"

#include "community/foundation/KXComMenuItem.h"
#include "community/foundation/KXComMenuItemView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

KXComHorizonMenuView::KXComHorizonMenuView(lx::Rect frame)
    : lx::View(frame), itemTextFont(KXComResources::font(15)) {
    set_background_color(KXComTools::colorWithHexString("#ececec"));
    background_ = lx::View::make<lx::ImageView>(lx::Rect({0, 0}, frame.size));
    add_subview(background_);
    // The bottom line exists from construction on, so reloadItems can read its frame without a
    // check.
    setBottomLineWidth(1);
}

void KXComHorizonMenuView::setMenuItems(std::vector<std::shared_ptr<KXComMenuItem>> items) {
    items_ = std::move(items);
    // Views are rebuilt only when the count changes; with an equal count the existing views are
    // reused and only get their new item and index below. New views are not added as subviews
    // here; finish_item does that during a reload.
    if (items_.size() != item_views_.size()) {
        for (const auto& view : item_views_)
            view->remove_from_superview();
        item_views_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            auto view = lx::View::make<KXComMenuItemView>(lx::Rect({0, 0}, item_size_));
            view->titleLabel()->set_font(itemTextFont);
            item_views_.push_back(view);
        }
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        item_views_[i]->setMenuItem(items_[i]);
        item_views_[i]->setIndex(static_cast<int>(i));
    }
}

void KXComHorizonMenuView::setItemSize(lx::Size size) {
    item_size_ = size;
    // Only the indicator's width follows the item size; its position and thickness stay as they
    // were.
    if (indicator_) {
        lx::Rect f = indicator_->frame();
        indicator_->set_frame({f.x(), f.y(), size.width, f.height()});
    }
}

void KXComHorizonMenuView::setBgImage(lx::ImageRef image) {
    background_->set_image(std::move(image));
}

void KXComHorizonMenuView::setBottomLineWidth(double width) {
    bottom_line_width_ = width;
    const lx::Rect b = bounds();
    // The line hugs the bottom edge: for a 44-high bar and a width of 1 it spans y 43 to 44.
    lx::Rect frame(0, b.height() - width, b.width(), width);
    if (!bottom_line_) {
        bottom_line_ = lx::View::make<lx::View>(frame);
        add_subview(bottom_line_);
    } else {
        bottom_line_->set_frame(frame);
    }
}

void KXComHorizonMenuView::setScrollIndicatorWidth(double thickness) {
    const lx::Rect b = bounds();
    // The argument is the indicator's thickness; its width is the item width, or 1 while the item
    // width is still zero, and it starts at the left edge.
    const double width = item_size_.width == 0 ? 1 : item_size_.width;
    lx::Rect frame(0, b.height() - thickness, width, thickness);
    if (!indicator_) {
        indicator_ = lx::View::make<lx::ImageView>(frame);
        add_subview(indicator_);
    } else {
        indicator_->set_frame(frame);
    }
}

void KXComHorizonMenuView::reloadWithNewMenuItems_leftMargin_rightMargin_itemSize(
    std::vector<std::shared_ptr<KXComMenuItem>> items,
    double left,
    double right,
    lx::Size size) {
    // Empty input leaves the margins, items and layout untouched.
    if (items.empty())
        return;
    leftMargin = left;
    rightMargin = right;
    setItemSize(size);
    setMenuItems(std::move(items));
    const lx::Rect b = bounds();
    const auto n = static_cast<double>(item_views_.size());
    // room is the width left after the margins and the items. For a 320-wide bar, margins of 10
    // and 10 and three 60-wide items, room is 120, so the gap is 60 and the items start at x 10,
    // 130 and 250, the last ending exactly at the right margin.
    const double room = b.width() - leftMargin - rightMargin - size.width * n;
    // One item has no gap to spread over: it sits in the middle of the room.
    item_space_ = n > 1 ? room / (n - 1) : 0;
    // For one 60-wide item in the same bar, room is 240 and the item starts at 10 + 120 = 130.
    const double first = n > 1 ? leftMargin : leftMargin + room / 2;
    for (std::size_t i = 0; i < item_views_.size(); ++i) {
        auto& view = *item_views_[i];
        view.set_frame({first + static_cast<double>(i) * (item_space_ + size.width),
                        (b.height() - size.height) * 0.5, size.width,
                        b.height() - bottom_line_width_});
        finish_item(view, static_cast<int>(i));
    }
}

void KXComHorizonMenuView::reloadWithMenuItems_itemSize(
    std::vector<std::shared_ptr<KXComMenuItem>> items,
    lx::Size size) {
    setItemSize(size);
    setMenuItems(std::move(items));
    reloadItems();
}

void KXComHorizonMenuView::reloadWithMenuItems_leftMargin_rightMargin_itemSize(
    std::vector<std::shared_ptr<KXComMenuItem>> items,
    double left,
    double right,
    lx::Size size) {
    leftMargin = left;
    rightMargin = right;
    // The margins are stored even for an empty list, though the layout is then not redone.
    if (!items.empty())
        reloadWithMenuItems_itemSize(std::move(items), size);
}

void KXComHorizonMenuView::even_space() {
    const auto n = static_cast<double>(item_views_.size());
    // n items get n+1 equal gaps. For a 320-wide bar with no margins and four 60-wide items the
    // gap is (320 - 240) / 5 = 16. Callers return early on an empty list.
    item_space_ = (bounds().width() - leftMargin - rightMargin - item_size_.width * n) / (n + 1);
}

void KXComHorizonMenuView::reloadItems() {
    if (items_.empty() || item_views_.empty())
        return;
    even_space();
    lx::Rect line = bottom_line_->frame();
    // The line runs from the first item's left edge to the last item's right edge: in the example
    // above it starts at x 16, is 288 wide and ends at 304.
    bottom_line_->set_frame({leftMargin + item_space_, line.y(),
                             bounds().width() - leftMargin - rightMargin - 2 * item_space_,
                             line.height()});
    if (indicator_) {
        // The indicator is centred under the first item here, whatever selectedIndex holds.
        indicator_->set_center(
            {leftMargin + item_space_ + item_size_.width * 0.5, indicator_->center().y});
    }
    reloadAnyTypeOfMenuItems();
}

void KXComHorizonMenuView::reloadAnyTypeOfMenuItems() {
    if (items_.empty() || item_views_.empty())
        return;
    even_space();
    // This lays items out with even spacing through itemFrameWithIndex; the tap block also calls
    // it to refresh the highlight states.
    for (std::size_t i = 0; i < item_views_.size(); ++i) {
        item_views_[i]->set_frame(itemFrameWithIndex(static_cast<int>(i)));
        finish_item(*item_views_[i], static_cast<int>(i));
    }
}

void KXComHorizonMenuView::finish_item(KXComMenuItemView& view, int index) {
    // Inner layout first, then highlight, then the tap block; the view is added only when it is
    // not already a child, so repeated reloads do not add it again.
    menuItemsFrameWithMenuItem(view);
    menuItemView_index(view, index);
    setMenuItemViewBlock(view);
    if (view.superview().get() != this)
        add_subview(view.shared_from_this());
}

lx::Rect KXComHorizonMenuView::itemFrameWithIndex(int index) const {
    // With a gap of 16 and 60-wide items, index 2 starts at 0 + 2 * 76 + 16 = 168. The item is
    // centred vertically by its own height but is as tall as the bar minus the bottom line.
    return {leftMargin + index * (item_space_ + item_size_.width) + item_space_,
            (bounds().height() - item_size_.height) * 0.5, item_size_.width,
            bounds().height() - bottom_line_width_};
}

std::shared_ptr<lx::Button> KXComHorizonMenuView::viewWithIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(item_views_.size()))
        return nullptr;
    return item_views_[static_cast<std::size_t>(index)]->buton();
}

void KXComHorizonMenuView::menuItemsFrameWithMenuItem(KXComMenuItemView& view) {
    const auto& item = view.menuItem();
    // A view without an item keeps its current inner frames.
    if (!item)
        return;
    const double w = item_size_.width;
    const double h = item_size_.height;
    // m is split in half: m/2 above the content and the rest below it.
    const double m = topMargin + bottom_line_width_;
    auto& image = *view.imageView();
    auto& title = *view.titleLabel();
    switch (item->itemViewType) {
        case 0:
        case 1:
        case 3:
            image.set_frame({0, m / 2, w, h - m});
            break;
        case 2:
            image.set_hidden(true);
            title.set_frame({0, m / 2, w, h - m});
            break;
        case 4:
            title.set_frame({0, m / 2, w, h / 3});
            // The picture starts right under the title. For w 60, h 45 and m 6 the title is
            // 0,3,60,15 and the picture 0,18,60,24.
            image.set_frame({0, m / 2 + title.frame().height(), w, h - h / 3 - m});
            break;
        case 5:
            image.set_frame({0, m / 2, w, 2 * h / 3});
            title.set_frame({0, m / 2 + image.frame().height(), w, h - 2 * h / 3 - m});
            break;
        case 6:
            title.set_frame({0, m / 2, w, h - m});
            break;
        case 7:
            // The picture is an h by h square at x = w - h; the title fills the width to its left.
            image.set_frame({w - h, m / 2, h, h});
            title.set_frame({0, m / 2, w - h, h - m});
            break;
        case 8:
            image.set_frame({0, m / 2, h, h});
            title.set_frame({h, m / 2, w - h, h - m});
            break;
        case 9: {
            image.set_hidden(true);
            auto& button = *view.buton();
            if (!item->imageName.empty())
                button.set_background_image(KXComResources::image(item->imageName));
            if (!item->highLightImageName.empty())
                button.set_background_image(KXComResources::image(item->highLightImageName),
                                            lx::ControlStateHighlighted);
            break;
        }
        default:
            break;
    }
}

void KXComHorizonMenuView::menuItemView_index(KXComMenuItemView& view, int index) {
    // A view that is not selected, or any view while highlighting is off, is set back to normal,
    // so a reload clears an earlier highlight.
    if (isHighLightWhenDidSelected && index == selectedIndex)
        view.highLight();
    else
        view.nomal();
}

void KXComHorizonMenuView::setMenuItemViewBlock(KXComMenuItemView& view) {
    // The block holds the bar weakly: the bar owns its item views through item_views_, so a strong
    // capture would keep both alive in a cycle. A tap after the bar is gone does nothing.
    std::weak_ptr<lx::View> weak = weak_from_this();
    view.setClickBlock([weak](KXComMenuItemView& tapped, int index) {
        auto bar = std::static_pointer_cast<KXComHorizonMenuView>(weak.lock());
        if (!bar)
            return;
        // lastIndex takes the old selection before selectedIndex changes, and the views are
        // re-highlighted before selectedAtIndex runs, so the callback sees the new state.
        bar->lastIndex = bar->selectedIndex;
        bar->selectedIndex = index;
        if (bar->isHighLightWhenDidSelected)
            bar->reloadAnyTypeOfMenuItems();
        bar->scrollViewScrollToPageMenuItemView(tapped);
        if (bar->selectedAtIndex)
            bar->selectedAtIndex(*bar, index);
    });
}

void KXComHorizonMenuView::scrollViewScrollToPageMenuItemView(KXComMenuItemView& view) {
    if (!indicator_)
        return;
    auto indicator = indicator_;
    // Only the horizontal centre moves, to the tapped item's centre; the indicator's vertical
    // position stays.
    const double x = view.center().x;
    lx::View::animate(indicatorSlide, [&] { indicator->set_center({x, indicator->center().y}); });
}
