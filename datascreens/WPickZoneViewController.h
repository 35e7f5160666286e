#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datascreens/WPickZoneDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class Button;
class Control;
class TableView;
}  // namespace lx

// Chooses a game zone: four platform buttons at the top choose the platform word (the first
// until another is tapped), and a grid of zone buttons, 1 to 250, 3 a row (6 on a tablet),
// shows "platform + number + 区". A tapped zone button reports its title to the delegate.
class WPickZoneViewController : public WBaseViewController,
                                public lx::TableViewDataSource,
                                public lx::TableViewDelegate {
public:
    WPickZoneViewController();

    const char* class_name() const override { return "WPickZoneViewController"; }

    void set_delegate(std::weak_ptr<WPickZoneDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The platform words, in button order.
    const std::vector<std::string>& array_main() const { return array_main_; }
    // The zone numbers, 1 to kZoneCount.
    const std::vector<int>& array_sub() const { return array_sub_; }
    // The chosen platform word.
    const std::string& main_pre() const { return main_pre_; }
    const std::shared_ptr<lx::TableView>& table() const { return table_; }
    int cnt_per_row() const { return cnt_per_row_; }

    // A zone's text: the platform word, the number and "区".
    static std::string zone_text(const std::string& platform, int zone);

    void setut_view();
    // A platform button: its word becomes the prefix of every zone.
    void action_main(lx::Control& sender);
    // A zone button: its title goes to the delegate.
    void action_sub(lx::Control& sender);

    // lx::TableViewDataSource
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;

    static constexpr const char* kTitle = "选择游戏大区";
    static constexpr int kZoneCount = 250;
    // Zone button j of a row.
    static constexpr int kZoneButtonTag = 900;

protected:
    void view_did_load() override;

private:
    std::shared_ptr<WPickZoneViewController> self();
    std::shared_ptr<lx::Button> make_platform_button(size_t index, double y, double width);
    std::shared_ptr<lx::TableViewCell> make_zone_cell(double width);

    std::weak_ptr<WPickZoneDelegate> delegate_;
    std::vector<std::string> array_main_;
    std::vector<int> array_sub_;
    std::string main_pre_;
    std::shared_ptr<lx::TableView> table_;
    const int cnt_per_row_;
};
