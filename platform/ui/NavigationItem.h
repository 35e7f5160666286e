#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lx {

class BarButtonItem;
class View;

// What a navigation bar shows for one controller: a title or a title view, bar button items on
// either side and the back button. Each controller owns one; a change redraws the bar when the
// controller is on top.
class NavigationItem {
public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    const std::string& title() const { return title_; }
    void set_title(std::string title);

    // Shown in place of the title when set.
    const std::shared_ptr<View>& title_view() const { return title_view_; }
    void set_title_view(std::shared_ptr<View> view);

    // Left items replace the back button. Items are laid out from the bar's edge inwards.
    const Items& left_items() const { return left_items_; }
    void set_left_items(Items items);
    void set_left_item(std::shared_ptr<BarButtonItem> item);
    const Items& right_items() const { return right_items_; }
    void set_right_items(Items items);
    void set_right_item(std::shared_ptr<BarButtonItem> item);

    bool hides_back_button() const { return hides_back_button_; }
    void set_hides_back_button(bool hides);
    // The back button shown above this item's controller; empty: this item's title, or "返回"
    // when that is empty too.
    const std::string& back_button_title() const { return back_button_title_; }
    void set_back_button_title(std::string title);

    // Called after every change; the owning controller installs it.
    void set_change_handler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed() {
        if (changed_)
            changed_();
    }

    std::string title_;
    std::shared_ptr<View> title_view_;
    Items left_items_;
    Items right_items_;
    bool hides_back_button_ = false;
    std::string back_button_title_;
    std::function<void()> changed_;
};

}  // namespace lx
