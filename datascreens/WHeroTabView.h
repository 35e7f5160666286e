#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datascreens/WMainHeroCellDelegate.h"
#include "datascreens/WNewestRebuild.h"
#include "datascreens/WTileIconPrefetch.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseTabView.h"
#include "toolkit/WHFTableViewDelegate.h"

class WHFTableView;

namespace lx {
class Control;
class DispatchQueue;
}  // namespace lx

// The hero page of the data home: every hero as rows of icons, in sections (the online notice,
// favourites, new, buffed and nerfed heroes, then the six roles), filtered by the word chosen in
// the ten-tile foot menu. Rebuilds run on the page's own serial queue behind a blocking
// "加载中" HUD; each builds a new set of lists, which the main thread takes whole before it
// reloads the table, so the table never reads a list being built.
class WHeroTabView : public WBaseTabView,
                     public WHFTableViewDelegate,
                     public lx::TableViewDataSource,
                     public lx::TableViewDelegate,
                     public WMainHeroCellDelegate {
public:
    // One shown section: the notice (one row) or a list of heroes under its header word.
    struct Section {
        std::string word;
        bool notice = false;
        WHeroDataMng::ListedList heroes;
    };
    // What one rebuild makes: the notice object and the non-empty sections in order.
    struct Sections {
        std::string filter;
        WHeroDataMng::Record notice;
        std::vector<Section> list;
    };

    WHeroTabView();
    ~WHeroTabView() override;

    const char* class_name() const override { return "WHeroTabView"; }

    // The foot-menu words, in order; the roles, in section order.
    static const std::vector<std::string>& foot_menu_words();
    static const std::vector<std::string>& role_words();
    // The word as a tile shows it: a line break after its first half.
    static std::string tile_text(const std::string& word);
    // A section header of the data pages: the text in bold accent letters, as wide as it
    // measures.
    static std::shared_ptr<lx::View> make_section_header(const std::string& text);
    // Builds every list for the filter word from the hero manager; safe on any thread.
    static std::shared_ptr<Sections> setup_data_with_filter(const std::string& filter);

    void setupView_frame(const std::shared_ptr<lx::ViewController>& parent,
                         lx::Rect frame) override;
    void setup_view();
    void init_foot_menu();
    void actionClickFilter(lx::Control& button);
    void redraw_view() override;
    // Marks the page for a refresh on its next redraw (the favourites changed).
    void notify_hero_chg();
    // The notice row's height for the notice text.
    double get_notify_high(const std::string& text) const;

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
    // The page has no ad row: nothing. Nothing in the application asks.
    std::shared_ptr<lx::TableViewCell> get_ad_cell(lx::TableView& table);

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

    // WMainHeroCellDelegate
    void click_hero_hero_cell(const std::shared_ptr<const nlohmann::json>& hero,
                              WMainHeroCell& cell) override;

    static constexpr const char* kNoticeWord = "通知";
    static constexpr const char* kFilterAll = "全部";
    static constexpr const char* kSkinsWord = "皮肤";
    static constexpr const char* kRankingWord = "王者排行";
    static constexpr int kNoticeLabelTag = 1001;
    static constexpr double kFootHeight = 41;

private:
    std::shared_ptr<WHeroTabView> self();
    std::shared_ptr<lx::TableViewCell> notice_cell(lx::TableView& table);
    std::shared_ptr<lx::TableViewCell> hero_cell(lx::TableView& table,
                                                 const Section& section,
                                                 int row);
    std::string header_text(int section) const;
    // The icons of a row's heroes, for scaling them ahead.
    std::vector<std::string> row_icon_names(const lx::IndexPath& path) const;
    void select_tile(int index);
    // Opens the hero detail screen for a tapped hero.
    void open_hero_detail(const std::shared_ptr<const nlohmann::json>& hero);
    // Pushes the hero ranking; the tiles and the list stay as they are.
    void open_ranking();
    // Hands the newest rebuild's lists to the table.
    void adopt_sections(std::shared_ptr<Sections> sections);

    int cnt_per_row_;
    std::string filter_ = kFilterAll;
    std::shared_ptr<lx::DispatchQueue> o_queen_setup_data_;
    std::shared_ptr<WHFTableView> table_;
    std::shared_ptr<lx::View> view_foot_;
    std::shared_ptr<Sections> sections_;
    WNewestRebuild<std::shared_ptr<Sections>> rebuild_;
    WTileIconPrefetch icon_prefetch_;
    lx::NotificationCenter::Token hero_info_observer_ = 0;
};
