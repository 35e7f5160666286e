#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datascreens/WMainRuneCellDelegate.h"
#include "datascreens/WNewestRebuild.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseTabView.h"
#include "toolkit/WHFTableViewDelegate.h"

class WHFTableView;

namespace lx {
class Control;
}

// The rune page of the data home: the runes of the level chosen in the five-tile foot menu, in
// red, blue and green sections whose headers name the properties each colour favours. Rebuilds
// run on the global queue behind a blocking "加载中" HUD and make new lists, which the main
// thread takes whole before it reloads the table; when refreshes overlap, the last one asked
// for is the one shown.
class WRuneTabView : public WBaseTabView,
                     public WHFTableViewDelegate,
                     public lx::TableViewDataSource,
                     public lx::TableViewDelegate,
                     public WMainRuneCellDelegate {
public:
    // A colour section's fixed parts.
    struct Colour {
        std::string word;
        std::string header_image;
        std::string favoured;
    };
    struct Section {
        Colour colour;
        WRuneDataMng::RecordList runes;
    };
    // What one rebuild makes: the non-empty colours in order.
    struct Sections {
        std::string level;
        std::vector<Section> list;
    };

    WRuneTabView();

    const char* class_name() const override { return "WRuneTabView"; }

    static const std::vector<std::string>& foot_menu_words();
    static const std::vector<Colour>& colours();
    // Builds every list for the level word and the favoured property names from the rune
    // manager: a section per colour with runes, in file order; safe on any thread.
    static std::shared_ptr<const Sections> setup_data_with_filter_pro(
        const std::string& level,
        const std::vector<std::string>& props);

    void setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                         lx::Rect frame) override;
    void setup_view();
    void init_foot_menu();
    void actionClickFilter(lx::Control& button);

    const std::string& filter() const { return filter_; }
    const std::shared_ptr<WHFTableView>& table() const { return table_; }
    const std::shared_ptr<lx::View>& view_foot() const { return view_foot_; }
    const Sections& sections() const { return *sections_; }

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

    // WMainRuneCellDelegate: opens the rune's detail.
    void click_rune_rune_cell(const WRuneDataMng::Record& rune, WMainRuneCell& cell) override;

    static constexpr const char* kFirstLevel = "五级";

private:
    std::shared_ptr<WRuneTabView> self();
    std::shared_ptr<lx::View> make_header(const Section& section) const;
    void adopt_sections(std::shared_ptr<const Sections> sections);

    int cnt_per_row_;
    std::string filter_ = kFirstLevel;
    std::shared_ptr<WHFTableView> table_;
    std::shared_ptr<lx::View> view_foot_;
    std::shared_ptr<const Sections> sections_;
    WNewestRebuild<std::shared_ptr<const Sections>> rebuild_;
};
