/*
 * Each setter stores its value, then runs the installed change handler, if any, so the owning
 * controller can refresh the bar. The single-item setters wrap the item in a one-entry list, or
 * clear the list when it is null.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace lx {

void NavigationItem::set_title(std::string title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::set_title_view(std::shared_ptr<View> view) {
    title_view_ = std::move(view);
    changed();
}

void NavigationItem::set_left_items(Items items) {
    left_items_ = std::move(items);
    changed();
}

void NavigationItem::set_left_item(std::shared_ptr<BarButtonItem> item) {
    set_left_items(item ? Items{std::move(item)} : Items{});
}

void NavigationItem::set_right_items(Items items) {
    right_items_ = std::move(items);
    changed();
}

void NavigationItem::set_right_item(std::shared_ptr<BarButtonItem> item) {
    set_right_items(item ? Items{std::move(item)} : Items{});
}

void NavigationItem::set_hides_back_button(bool hides) {
    hides_back_button_ = hides;
    changed();
}

void NavigationItem::set_back_button_title(std::string title) {
    back_button_title_ = std::move(title);
    changed();
}

}  // namespace lx
