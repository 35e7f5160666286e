#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "datascreens/WMainRuneCellDelegate.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class StyledTextLabel;
class TableView;
class View;
}  // namespace lx

// One rune: its picture and name, its property lines with the values in the accent colour, and
// under "相同属性符文" the runes that share a property with it, in rows of rune tiles; a tapped
// rune opens its own detail (the shown one too). The opener sets the record before the view
// loads and pushes the screen; nothing changes while it lives.
class WRuneDetailViewController : public WBaseViewController,
                                  public lx::TableViewDataSource,
                                  public lx::TableViewDelegate,
                                  public WMainRuneCellDelegate {
public:
    WRuneDetailViewController();
    ~WRuneDetailViewController() override;

    const char* class_name() const override { return "WRuneDetailViewController"; }

    // The rune shown; set before the view loads.
    const WRuneDataMng::Record& dic_rune() const { return dic_rune_; }
    void set_dic_rune(WRuneDataMng::Record rune) { dic_rune_ = std::move(rune); }

    int cnt_per_row() const { return cnt_per_row_; }
    const WRuneDataMng::RecordList& array_runes() const { return array_runes_; }
    const std::shared_ptr<lx::TableView>& table() const { return table_; }

    void setup_view();
    void init_main_tab();
    // Draws the head, the property lines, the separator, the header and the list from y down.
    void draw_main_info_view_view(double y, lx::View& view);
    // One line "name+value" a property entry, 18 points apart from y; answers the y below.
    static double _draw_prop_view_fy(const nlohmann::json& entries, lx::View& parent, double y);
    static void _draw_section_fy_view(const std::string& title, double y, lx::View& parent);
    // The line of one property entry: its name and value as texts (empty when absent or not a
    // text or number), the "+" and the value recoloured.
    static std::shared_ptr<lx::StyledTextLabel> make_prop_label(const nlohmann::json& entry,
                                                                lx::Rect frame);

    // lx::TableViewDataSource
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    // lx::TableViewDelegate
    std::optional<double> height_for_row_at(lx::TableView& table,
                                            const lx::IndexPath& index_path) override;

    // WMainRuneCellDelegate: opens the rune's detail.
    void click_rune_rune_cell(const WRuneDataMng::Record& rune, WMainRuneCell& cell) override;

    static constexpr const char* kRelatedTitle = "相同属性符文";

protected:
    void view_did_load() override;

private:
    int cnt_per_row_;
    WRuneDataMng::Record dic_rune_;
    WRuneDataMng::RecordList array_runes_;
    std::shared_ptr<lx::TableView> table_;
};
