#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "datascreens/WHeroRankCellDelegate.h"
#include "datascreens/WHeroRankHistoryPickDelegate.h"
#include "datascreens/WHeroRankRecord.h"
#include "datascreens/WNewestRebuild.h"
#include "datascreens/WTileIconPrefetch.h"
#include "gamedata/WHeroRankDataMng.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseViewController.h"
#include "toolkit/WHFTableViewDelegate.h"

class WHFTableView;

namespace lx {
class Control;
class DispatchQueue;
class Label;
}  // namespace lx

// The hero ranking: every hero's win rate, appearance rate, MVP rate and KDA at one tier, from
// one of the rank statistics files the online configuration lists. A three-row menu at the
// bottom chooses the role, the figure that orders the list and the tier; "历史" opens the list
// of files; a tapped hero opens its detail screen.
//
// A refresh runs on the screen's own serial queue behind the blocking "加载中" HUD: it reads
// the history and the current file when they are not loaded yet, joins the records to heroes,
// filters and sorts. It works on copies of what it was given and the main thread takes its
// result whole (WNewestRebuild), so the table never reads a list being built. When no file is
// listed, or the current one can be had neither from the network nor from the device, the
// screen says so in place of the list (and whether the content server is not set at all).
class WHeroRankViewController : public WBaseViewController,
                                public WHFTableViewDelegate,
                                public lx::TableViewDataSource,
                                public lx::TableViewDelegate,
                                public WHeroRankCellDelegate,
                                public WHeroRankHistoryPickDelegate {
public:
    // Why the list is empty, when it is.
    enum class LoadState { Loaded, NoFiles, Unavailable, SourceNotSet };

    // What a refresh starts from and what it hands back.
    struct Snapshot {
        WHeroRankDataMng::EntryList array_history;
        std::optional<nlohmann::json> dic_cur_info;
        std::shared_ptr<const WHeroRankList> array_all;
        WHeroRankList array_show;
        LoadState state = LoadState::Loaded;
    };

    WHeroRankViewController();

    const char* class_name() const override { return "WHeroRankViewController"; }

    static const std::vector<std::string>& order_words();
    static const std::vector<std::string>& level_words();
    static const std::vector<std::string>& type_words();
    static constexpr const char* kTypeAll = "全部";
    static constexpr const char* kKdaOrder = "KDA排行";
    static constexpr const char* kKdaNote = "KDA=(杀人+助攻)/死亡 3为正常";
    static constexpr const char* kNoFilesText = "暂无排行数据";
    static constexpr const char* kUnavailableText =
        "网络错误，本机也没有这一期的排行数据\n下拉可重试";
    static constexpr const char* kNoMatchText = "暂无数据";
    static constexpr const char* kSourceNotSetText =
        "未设置内容服务器的地址，本机也没有这一期的排行数据\n"
        "请在 settings.json 中设置 content_server_url";

    // The records of a decoded rank file that name a known hero, in file order, each joined to
    // its hero; elements that are not objects are skipped.
    static WHeroRankList join_heroes(const nlohmann::json& file);
    // The records of the tier and role (every role for "全部"), highest figure of the order
    // first; equal figures by hero key, and records of one hero in their list order.
    static WHeroRankList gen_show_array(const WHeroRankList& all,
                                        const std::string& order,
                                        const std::string& level,
                                        const std::string& type);
    // One refresh's work; runs on any thread and touches no screen.
    static Snapshot build(Snapshot from,
                          const std::string& order,
                          const std::string& level,
                          const std::string& type);

    void init_para();
    void setup_view();
    void setupRightBtn() override;
    void actionRight(lx::Control& sender) override;
    void init_foot_menu();
    // Makes the entry the current one (when given), drops the loaded records and refreshes.
    void setup_data_by_key(const std::optional<nlohmann::json>& entry);
    void actionClickOrder(lx::Control& button);
    void actionClickLevel(lx::Control& button);
    void actionClickFilter(lx::Control& button);

    const std::shared_ptr<lx::View>& view_foot() const { return view_foot_; }
    const std::shared_ptr<WHFTableView>& table() const { return table_; }
    const std::shared_ptr<lx::Label>& label_status() const { return label_status_; }
    const WHeroRankDataMng::EntryList& array_history() const { return array_history_; }
    const std::optional<nlohmann::json>& dic_cur_info() const { return dic_cur_info_; }
    const WHeroRankList& array_show() const { return array_show_; }
    const std::string& cur_order() const { return cur_order_; }
    const std::string& cur_level() const { return cur_level_; }
    const std::string& cur_type() const { return cur_type_; }
    int cnt_per_row() const { return cnt_per_row_; }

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
    std::optional<double> height_for_header_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::View> view_for_header_in_section(lx::TableView& table,
                                                         int section) override;
    void scroll_view_did_scroll(lx::ScrollView& scroll_view) override;
    void scroll_view_did_end_dragging(lx::ScrollView& scroll_view, bool decelerate) override;

    // WHeroRankCellDelegate
    void click_hero_hero_cell(const WHeroDataMng::Record& hero, WHeroRankCell& cell) override;

    // WHeroRankHistoryPickDelegate
    void did_sel_history(const nlohmann::json& entry) override;

    // Menu rows: the coloured cells carry these tags plus the index, their labels the tag plus
    // 100 and their buttons the tag plus 200.
    static constexpr int kOrderTag = 1100;
    static constexpr int kLevelTag = 2100;
    static constexpr int kTypeTag = 3100;
    static constexpr double kFootHeight = 83;

protected:
    void view_did_load() override;

private:
    struct MenuRow;

    static const MenuRow& order_row();
    static const MenuRow& level_row();
    static const MenuRow& type_row();

    std::shared_ptr<WHeroRankViewController> self();
    void add_menu_row(const MenuRow& row, double x0, double y, double unit);
    // A tap in a menu row: chooses the word and refreshes, unless it is already chosen.
    void choose(const MenuRow& row, std::string& chosen, const lx::Control& button);
    void adopt(Snapshot snapshot);
    void show_status();
    // The icons of a row's heroes, for scaling them ahead.
    std::vector<std::string> row_icon_names(const lx::IndexPath& path) const;

    int cnt_per_row_;
    std::string cur_order_;
    std::string cur_level_;
    std::string cur_type_;
    WHeroRankDataMng::EntryList array_history_;
    std::optional<nlohmann::json> dic_cur_info_;
    std::shared_ptr<const WHeroRankList> array_all_;
    WHeroRankList array_show_;
    LoadState state_ = LoadState::Loaded;

    std::shared_ptr<lx::DispatchQueue> o_queen_setup_data_;
    std::shared_ptr<WHFTableView> table_;
    std::shared_ptr<lx::View> view_foot_;
    std::shared_ptr<lx::Label> label_status_;
    WNewestRebuild<Snapshot> rebuild_;
    WTileIconPrefetch icon_prefetch_;
};
