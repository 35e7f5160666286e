/*
 * Builds the video tab's screen: a video list above a foot menu of nine channel labels, both
 * placed above the tab bar. The game's name and the chosen channel's word form the key words given
 * to the list. Each tap on the menu comes back to actionClickFilter, which marks the channel,
 * replaces the key words and resets the list with them. setup_view needs the controller to be
 * owned by a shared_ptr, since it passes shared_from_this to the list.
 */
#include "datascreens/videos/WMainVideoViewController.h"

#include "datascreens/lists/WFootMenu.h"
#include "datascreens/videos/WVideoListView.h"

const std::vector<std::string>& WMainVideoViewController::channel_words() {
    // Allocated once and never deleted, so the returned reference stays valid even while statics
    // are being destroyed at exit.
    static const auto* words =
        new std::vector<std::string>{"教学解说", "精彩集锦", "游戏前瞻", "上单解说", "中单解说",
                                     "打野解说", "射手解说", "辅助解说", "五杀时刻"};
    return *words;
}

const std::vector<std::string>& WMainVideoViewController::channel_labels() {
    // Same order as channel_words, so a menu index picks the matching search word. The "\n" splits
    // each label over two lines.
    static const auto* labels = new std::vector<std::string>{
        "教学\n解说", "精彩\n集锦", "游戏\n前瞻", "上单\n解说", "中单\n解说",
        "打野\n解说", "射手\n解说", "辅助\n解说", "五杀\n时刻"};
    return *labels;
}

void WMainVideoViewController::view_did_load() {
    WBaseViewController::view_did_load();
    view()->set_background_color(lx::Color::clear());
    setup_view();
}

void WMainVideoViewController::setup_view() {
    filter_msg_ = channel_words().front();
    array_key_words_ = {kGameName, filter_msg_};
    list_view_ = lx::View::make<WVideoListView>(
        lx::Rect(0, 0, kWScreenW, kWScreenH - 40 - 1 - kTabBarHeight));
    view()->add_subview(list_view_);
    list_view_->setup_keywords_type(shared_from_this(), array_key_words_, 1);
    init_foot_menu();
}

void WMainVideoViewController::init_foot_menu() {
    // The menu belongs to this controller's view, so the tap callback holds only a weak reference.
    // A strong one would keep the controller alive through its own subview.
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    view_foot_ = WFootMenu::make(
        lx::Rect(0, kWScreenH - 41 - kTabBarHeight, kWScreenW, 40), channel_labels(),
        [weak](lx::Control& sender) {
            if (auto self = std::static_pointer_cast<WMainVideoViewController>(weak.lock()))
                self->actionClickFilter(sender);
        });
    view()->add_subview(view_foot_);
}

void WMainVideoViewController::actionClickFilter(lx::Control& button) {
    const int index = WFootMenu::index_of(button, channel_words().size());
    // index_of gives a negative index for a button that is not one of the menu's channels, and
    // such a tap is ignored.
    if (index < 0)
        return;
    WFootMenu::select(*view_foot_, channel_words().size(), index);
    filter_msg_ = channel_words()[index];
    array_key_words_ = {kGameName, filter_msg_};
    list_view_->reset_keywords(array_key_words_);
}
