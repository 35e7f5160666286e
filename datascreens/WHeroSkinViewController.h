#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "datascreens/WHeroSkinCellDelegate.h"
#include "datascreens/WNewestRebuild.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/widgets/PhotoBrowserDelegate.h"
#include "toolkit/WBaseViewController.h"
#include "toolkit/WHFTableViewDelegate.h"

namespace lx {
class DispatchQueue;
}
class WHFTableView;

// "王者皮肤": every skin of every hero, in hero order, as a grid of pictures with the skin's and
// the hero's name; a tapped skin opens its pictures full screen. The list is built on the
// screen's serial queue behind the blocking "加载中" HUD, when the screen loads and on every
// pull-down, and the main thread takes it whole.
class WHeroSkinViewController : public WBaseViewController,
                                public WHFTableViewDelegate,
                                public lx::TableViewDataSource,
                                public lx::TableViewDelegate,
                                public WHeroSkinCellDelegate,
                                public lx::PhotoBrowserDelegate {
public:
    using Entry = std::shared_ptr<const nlohmann::json>;
    using EntryList = std::vector<Entry>;

    WHeroSkinViewController();
    ~WHeroSkinViewController() override;

    const char* class_name() const override { return "WHeroSkinViewController"; }

    // Every skin of the heroes in file order, each a copy of the hero's skin element with the
    // hero's name under WHeroSkinCell::kHeroNameKey (when the hero has a name); safe on any
    // thread.
    static std::shared_ptr<const EntryList> build_skin_list();

    int cnt_per_row() const { return cnt_per_row_; }
    const EntryList& array_show() const { return *array_show_; }
    const std::vector<lx::PhotoBrowserPhotoRef>& array_photo() const { return array_photo_; }
    const std::shared_ptr<WHFTableView>& table() const { return table_; }

    void init_para();
    void setup_view();

    // WHFTableViewDelegate
    void refreshData(WHFTableView& table) override;
    std::int64_t getTotalRows(const nlohmann::json* ret_data) override;

    // lx::TableViewDataSource
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    // lx::TableViewDelegate
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;
    void scroll_view_did_scroll(lx::ScrollView& scroll_view) override;
    void scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool decelerate) override;

    // WHeroSkinCellDelegate: opens the skin's pictures; a skin without pictures opens nothing.
    void click_hero_skin_skin_cell(const Entry& skin, WHeroSkinCell& cell) override;

    // PhotoBrowserDelegate, over the pictures of the skin tapped last.
    std::size_t numberOfPhotosInPhotoBrowser(lx::PhotoBrowser& browser) override;
    lx::PhotoBrowserPhotoRef photoBrowser_photoAtIndex(lx::PhotoBrowser& browser,
                                                       std::size_t index) override;

    static constexpr const char* kTitle = "王者皮肤";

protected:
    void view_did_load() override;

private:
    std::shared_ptr<WHeroSkinViewController> self();
    void adopt_list(std::shared_ptr<const EntryList> list);

    int cnt_per_row_;
    std::shared_ptr<lx::DispatchQueue> o_queen_setup_data_;
    std::shared_ptr<const EntryList> array_show_;
    std::vector<lx::PhotoBrowserPhotoRef> array_photo_;
    std::shared_ptr<WHFTableView> table_;
    WNewestRebuild<std::shared_ptr<const EntryList>> rebuild_;
};
