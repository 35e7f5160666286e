#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/WBaseTabView.h"

class WGLListView;
namespace lx {
class Control;
}

// The guides page of the guides tab: one guide list over a foot menu of four categories of
// the official site (hot, adventure, hero and beginner guides). Choosing another category
// reloads the list from page 1 with that kind; the chosen one changes nothing.
class WGLTabView : public WBaseTabView {
public:
    WGLTabView();

    const char* class_name() const override { return "WGLTabView"; }

    void setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                         lx::Rect frame) override;
    void setup_view();
    void init_foot_menu();
    void actionClickFilter(lx::Control& button);
    // The list kind of the chosen entry.
    virtual int get_spider_type() const;

    const std::shared_ptr<WGLListView>& list_view() const { return list_view_; }
    const std::shared_ptr<lx::View>& view_foot() const { return view_foot_; }
    int cur_btn_idx() const { return cur_btn_idx_; }
    const std::vector<std::string>& array_foot_menu() const { return array_foot_menu_; }

protected:
    // What the news page changes: its entries, their labels and its row kind.
    virtual std::vector<std::string> entry_names() const;
    virtual std::vector<std::string> entry_labels() const;
    virtual int cell_type() const { return 1; }

    int cur_btn_idx_ = 0;

private:
    std::shared_ptr<WGLListView> list_view_;
    std::shared_ptr<lx::View> view_foot_;
    std::vector<std::string> array_foot_menu_;
};
