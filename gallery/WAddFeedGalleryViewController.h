#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace lx {
class TableView;
}

// The widget gallery's page of the post composers and the post list, until the community tabs
// host them: a guest login, one row a composer (item build, skill combo, the three lineups,
// team-up call), each opened through the login gate, and two topics' post lists.
class WAddFeedGalleryViewController : public lx::ViewController,
                                      public lx::TableViewDataSource,
                                      public lx::TableViewDelegate {
public:
    WAddFeedGalleryViewController();
    const char* class_name() const override { return "WAddFeedGalleryViewController"; }

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

    static constexpr const char* kTitle = "发帖与帖子列表";
    static constexpr const char* kGuestLogin = "游客登录";

protected:
    void view_did_load() override;

private:
    struct Entry {
        std::string title;
        std::function<std::shared_ptr<lx::ViewController>()> make;
        bool gated = true;
    };

    void login_guest();

    std::vector<Entry> entries_;
    std::shared_ptr<lx::TableView> table_;
};
