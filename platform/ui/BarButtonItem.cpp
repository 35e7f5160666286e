/*
 * Builds bar button items of each kind through factories that fill only that kind's field, leaving
 * width 0 and the item enabled, and runs an item's action when triggered.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/View.h"

namespace lx {

std::shared_ptr<BarButtonItem> BarButtonItem::with_title(std::string title,
                                                         std::function<void()> action) {
    auto item = std::make_shared<BarButtonItem>(Kind::Title);
    item->title_ = std::move(title);
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::with_image(ImageRef image,
                                                         std::function<void()> action) {
    auto item = std::make_shared<BarButtonItem>(Kind::Image);
    item->image_ = std::move(image);
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::with_custom_view(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>(Kind::CustomView);
    item->custom_view_ = std::move(view);
    return item;
}

// A fixed space carries no action, so triggering it does nothing.
std::shared_ptr<BarButtonItem> BarButtonItem::fixed_space(double width) {
    auto item = std::make_shared<BarButtonItem>(Kind::FixedSpace);
    item->width_ = width;
    return item;
}

void BarButtonItem::trigger() const {
    // Copy first: the action may replace itself.
    if (enabled_ && action_) {
        auto action = action_;
        action();
    }
}

}  // namespace lx
