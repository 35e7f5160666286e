#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/WBaseViewController.h"

class WVideoListView;
namespace lx {
class Control;
}

// The root screen of the video tab: one video list searched with the game's name and the
// chosen channel's word, over a foot menu of nine channels just above the tab bar. Choosing a
// channel, the chosen one included, reloads the list from page 1.
class WMainVideoViewController : public WBaseViewController {
public:
    const char* class_name() const override { return "WMainVideoViewController"; }

    void setup_view();
    void init_foot_menu();
    void actionClickFilter(lx::Control& button);

    // The channels' search words and menu labels, in menu order.
    static const std::vector<std::string>& channel_words();
    static const std::vector<std::string>& channel_labels();

    const std::shared_ptr<WVideoListView>& list_view() const { return list_view_; }
    const std::shared_ptr<lx::View>& view_foot() const { return view_foot_; }
    const std::string& filter_msg() const { return filter_msg_; }
    const std::vector<std::string>& array_key_words() const { return array_key_words_; }

    static constexpr const char* kGameName = "王者荣耀";
    static constexpr double kTabBarHeight = 44;

protected:
    void view_did_load() override;

private:
    std::shared_ptr<WVideoListView> list_view_;
    std::shared_ptr<lx::View> view_foot_;
    std::vector<std::string> array_key_words_;
    std::string filter_msg_;
};
