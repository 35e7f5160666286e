#pragma once

#include <memory>
#include <string>

#include "datascreens/WItemPickDelegate.h"
#include "datascreens/WItemTabView.h"
#include "datascreens/WMainItemCellDelegate.h"
#include "datascreens/WTilePickViewController.h"
#include "gamedata/WItemDataMng.h"

// Chooses an item for an item-build post: every item of every tier as rows of icons in the
// five category sections, dearest first, built once when the view loads. The first tap on an
// item reports it to the delegate; "提交" reports the pick as it stands.
class WItemPickViewController : public WTilePickViewController, public WMainItemCellDelegate {
public:
    WItemPickViewController();

    const char* class_name() const override { return "WItemPickViewController"; }

    void set_delegate(std::weak_ptr<WItemPickDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The picked records, in pick order: the very records that were tapped.
    const WItemDataMng::RecordList& array_pick() const { return array_pick_; }
    // The shown categories, in order.
    const std::vector<WItemTabView::Section>& array_sections() const { return sections_->list; }

    // Builds the categories of the tier word ("全部": every tier).
    void setup_data_with_filter(const std::string& tier);

    // lx::TableViewDataSource
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;

    // WMainItemCellDelegate
    void click_item_item_cell(const WItemDataMng::Record& item, WMainItemCell& cell) override;

    static constexpr const char* kTitle = "选择装备";

protected:
    void view_did_load() override;

    std::string default_title() const override { return kTitle; }
    int section_count() const override { return static_cast<int>(sections_->list.size()); }
    size_t record_count(int section) const override;
    std::string section_word(int section) const override;
    double row_text_height() const override { return 55; }
    void send_pick() override;

private:
    std::weak_ptr<WItemPickDelegate> delegate_;
    WItemDataMng::RecordList array_pick_;
    std::shared_ptr<const WItemTabView::Sections> sections_;
};
