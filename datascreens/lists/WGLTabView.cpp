/*
 * Lays a WGLListView over a WFootMenu built from the virtual entry lists and maps the chosen menu
 * index to the list's kind. A tap on another entry recolours the menu and resets the list.
 */
#include "datascreens/lists/WGLTabView.h"

#include "datascreens/lists/WFootMenu.h"
#include "datascreens/lists/WGLListView.h"

namespace {

constexpr double kFootBarHeight = 40;
// The list ends 41 points above the bottom and the 40-point bar starts there, leaving 1 point
// below it.
constexpr double kFootSpace = 41;

}  // namespace

WGLTabView::WGLTabView() = default;

std::vector<std::string> WGLTabView::entry_names() const {
    return {"热门攻略", "冒险攻略", "英雄攻略", "新手攻略"};
}

std::vector<std::string> WGLTabView::entry_labels() const {
    return {"热门\n攻略", "冒险\n攻略", "英雄\n攻略", "新手\n攻略"};
}

int WGLTabView::get_spider_type() const {
    // Entry 0 is kind 1 and entry 3 is kind 4; an index outside 0..5 falls back to kind 1.
    return cur_btn_idx_ >= 0 && cur_btn_idx_ <= 5 ? cur_btn_idx_ + 1 : 1;
}

void WGLTabView::setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                                 lx::Rect frame) {
    WBaseTabView::setupView_frame(parent, frame);
    set_background_color(lx::Color::clear());
    // Set before setup_view, which reads it through get_spider_type.
    cur_btn_idx_ = 0;
    setup_view();
}

void WGLTabView::setup_view() {
    // Kept for the entry count that taps are checked against.
    array_foot_menu_ = entry_names();
    init_foot_menu();
    const lx::Rect b = bounds();
    list_view_ = lx::View::make<WGLListView>(lx::Rect(0, 0, b.width(), b.height() - kFootSpace));
    add_subview(list_view_);
    list_view_->setup_type_key_cell_type(parent_vc.lock(), get_spider_type(), std::nullopt,
                                         cell_type());
}

void WGLTabView::init_foot_menu() {
    const lx::Rect b = bounds();
    std::weak_ptr<View> weak = weak_from_this();
    view_foot_ =
        WFootMenu::make(lx::Rect(0, b.height() - kFootSpace, b.width(), kFootBarHeight),
                        entry_labels(), [weak](lx::Control& sender) {
                            // The handler holds the tab view weakly, so the menu does not keep it
                            // alive.
                            if (auto self = std::static_pointer_cast<WGLTabView>(weak.lock()))
                                self->actionClickFilter(sender);
                        });
    add_subview(view_foot_);
}

void WGLTabView::actionClickFilter(lx::Control& button) {
    const int index = WFootMenu::index_of(button, array_foot_menu_.size());
    if (index < 0 || index == cur_btn_idx_)
        return;
    WFootMenu::select(*view_foot_, array_foot_menu_.size(), index);
    cur_btn_idx_ = index;
    list_view_->reset_type_key(get_spider_type(), std::nullopt);
}
