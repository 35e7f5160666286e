#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/WBaseViewController.h"

class WVideoListView;

// A hero's videos: one video list (the game's name and the hero's name as keywords) between
// the navigation bar, titled "视频列表", and the bottom bar.
class WVideoListViewController : public WBaseViewController {
public:
    const char* class_name() const override { return "WVideoListViewController"; }

    // Called by the opener before the push.
    void setup_type(std::vector<std::string> key_words, int search_type);

    const std::vector<std::string>& array_key_words() const { return array_key_words_; }
    int search_type() const { return search_type_; }
    const std::shared_ptr<WVideoListView>& list_view() const { return list_view_; }

protected:
    void view_did_load() override;

private:
    std::vector<std::string> array_key_words_;
    int search_type_ = 1;
    std::shared_ptr<WVideoListView> list_view_;
};
