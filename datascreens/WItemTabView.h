#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datascreens/WMainItemCellDelegate.h"
#include "datascreens/WNewestRebuild.h"
#include "datascreens/WTileIconPrefetch.h"
#include "gamedata/WItemDataMng.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseTabView.h"
#include "toolkit/WHFTableViewDelegate.h"

class WHFTableView;

namespace lx {
class Control;
}

// The item page of the data home: the items of the five categories, dearest first, of the tier
// chosen in the four-tile foot menu. Rebuilds run on the global queue behind a blocking
// "加载中" HUD and make new lists, which the main thread takes whole before it reloads the
// table; when refreshes overlap, the last one asked for is the one shown.
class WItemTabView : public WBaseTabView,
                     public WHFTableViewDelegate,
                     public lx::TableViewDataSource,
                     public lx::TableViewDelegate,
                     public WMainItemCellDelegate {
public:
    struct Section {
        std::string category;
        WItemDataMng::RecordList items;
    };
    // What one rebuild makes: the non-empty categories in order.
    struct Sections {
        std::string tier;
        std::vector<Section> list;
    };

    WItemTabView();

    const char* class_name() const override { return "WItemTabView"; }

    static const std::vector<std::string>& foot_menu_words();
    static const std::vector<std::string>& category_words();
    // The foot menu of the item and rune pages: a 40-point bar at the page's foot with a
    // 39-point tile per word (tile 100 + i, label 200 + i, button 300 + i), the first chosen.
    static std::shared_ptr<lx::View> make_tier_menu(const lx::Rect& page_bounds,
                                                    const std::vector<std::string>& words,
                                                    std::function<void(lx::Control&)> on_tap);
    // Gives the chosen tile the accent colour and the others grey.
    static void select_tier_tile(lx::View& menu, size_t count, int index);
    // Builds every list for the tier word from the item manager; safe on any thread.
    static std::shared_ptr<const Sections> setup_data_with_filter(const std::string& tier);

    void setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                         lx::Rect frame) override;
    void setup_view();
    void init_foot_menu();
    void actionClickFilter(lx::Control& button);

    const std::string& filter() const { return filter_; }
    const std::shared_ptr<WHFTableView>& table() const { return table_; }
    const std::shared_ptr<lx::View>& view_foot() const { return view_foot_; }
    const Sections& sections() const { return *sections_; }
    int cnt_per_row() const { return cnt_per_row_; }

    // WHFTableViewDelegate
    void refreshData(WHFTableView& table) override;
    std::int64_t getTotalRows(const nlohmann::json* ret_data) override;
    // The page builds its whole list at every refresh and has no pages to ask a server for, so
    // this does nothing. Nothing in the application calls it.
    void getRecordDataFromSrv_page_size(int page, int size);

    // lx::TableViewDataSource
    int number_of_sections(lx::TableView& table) override;
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<std::string> title_for_header_in_section(lx::TableView& table,
                                                           int section) override;

    // lx::TableViewDelegate
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;
    std::optional<double> height_for_header_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::View> view_for_header_in_section(lx::TableView& table,
                                                         int section) override;
    void scroll_view_did_scroll(lx::ScrollView& scroll_view) override;
    void scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool decelerate) override;

    // WMainItemCellDelegate: opens the item's detail.
    void click_item_item_cell(const WItemDataMng::Record& item, WMainItemCell& cell) override;

    static constexpr const char* kFilterAll = "全部";
    static constexpr double kFootHeight = 41;

private:
    std::shared_ptr<WItemTabView> self();
    void adopt_sections(std::shared_ptr<const Sections> sections);
    // The icons of a row's items, for scaling them ahead.
    std::vector<std::string> row_icon_names(const lx::IndexPath& path) const;

    int cnt_per_row_;
    std::string filter_ = kFilterAll;
    std::shared_ptr<WHFTableView> table_;
    std::shared_ptr<lx::View> view_foot_;
    std::shared_ptr<const Sections> sections_;
    WNewestRebuild<std::shared_ptr<const Sections>> rebuild_;
    WTileIconPrefetch icon_prefetch_;
};
