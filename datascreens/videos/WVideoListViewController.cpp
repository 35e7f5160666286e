/*
 * Holds the words and the search type that the opener gives before the push. When the view loads,
 * it places one WVideoListView between the navigation bar and the bottom banner and starts the
 * view's search with them.
 */
#include "datascreens/videos/WVideoListViewController.h"

#include "datascreens/videos/WVideoListView.h"

void WVideoListViewController::setup_type(std::vector<std::string> key_words, int search_type) {
    // Must run before view_did_load, which passes these values on to the list.
    array_key_words_ = std::move(key_words);
    search_type_ = search_type;
}

void WVideoListViewController::view_did_load() {
    WBaseViewController::view_did_load();
    setupNavBarView(std::string("视频列表"));
    setupLeftBtn();
    list_view_ = lx::View::make<WVideoListView>(
        lx::Rect(0, kNavBarHeight, kWScreenW, kWScreenH - kNavBarHeight - kBottomBarHeight));
    view()->add_subview(list_view_);
    // The words are copied into the list, so a later setup_type does not reach a list that is
    // already loaded.
    list_view_->setup_keywords_type(shared_from_this(), array_key_words_, search_type_);
    setup_bottom_banner();
}
