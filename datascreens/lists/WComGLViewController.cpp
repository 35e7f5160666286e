/*
 * Builds a keyed guide list screen: the kind and key word given to setup_type are read only when
 * the view loads, so setup_type must come first.
 */
#include "datascreens/lists/WComGLViewController.h"

#include "datascreens/lists/WGLListView.h"

void WComGLViewController::setup_type(std::optional<std::string> key_word, int type) {
    key_word_ = std::move(key_word);
    type_ = type;
}

void WComGLViewController::view_did_load() {
    WBaseViewController::view_did_load();
    setupNavBarView(title().empty() ? std::string("攻略列表") : title() + " 攻略");
    setupLeftBtn();
    list_view_ = lx::View::make<WGLListView>(
        lx::Rect(0, kNavBarHeight, kWScreenW, kWScreenH - kNavBarHeight - kBottomBarHeight));
    view()->add_subview(list_view_);
    // Cell type 1 makes guide rows.
    list_view_->setup_type_key_cell_type(shared_from_this(), type_, key_word_, 1);
    setup_bottom_banner();
}
