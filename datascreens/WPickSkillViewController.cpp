/*
 * Shows a hero's skills as a table of icon-and-name rows and reports the tapped row to the
 * delegate. setut_view builds the rows from the hero's whole record through skill_rows. With no
 * hero, or no ability list, no table is made at all. Rows are 88 points high, and the table starts
 * 50 points down.
 */
#include "datascreens/WPickSkillViewController.h"

#include "datascreens/WPlainTable.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

constexpr double kSkillTableTop = 50;
constexpr double kRowHeight = 88;

}  // namespace

std::optional<std::vector<nlohmann::json>> WPickSkillViewController::skill_rows(
    const nlohmann::json& hero) {
    const nlohmann::json* abilities = lx::Record::array(hero, "ability");
    // A hero without an "ability" array gets no rows, and the picker then shows no table.
    if (!abilities)
        return std::nullopt;
    const std::string hero_key = lx::Record::string(hero, "key").value_or("");
    std::vector<nlohmann::json> rows;
    // Entry 0 is the passive, which a combo never lists.
    for (size_t i = 1; i < abilities->size(); ++i) {
        const nlohmann::json& entry = (*abilities)[i];
        // A skill is a dictionary; anything else in the downloaded list is not one.
        if (!entry.is_object())
            continue;
        nlohmann::json row = entry;
        // A skill with no key gets one built from the hero key and its index. For hero key "h", a
        // keyless entry at index 2 becomes "h_2", so every row has a key for its icon.
        if (lx::Record::string(row, "key").value_or("").empty())
            row["key"] = hero_key + "_" + std::to_string(i);
        rows.push_back(std::move(row));
    }
    // The normal attack is always the last row, so any hero with an ability list yields at least
    // one row.
    rows.push_back({{"key", kAttackKey}, {"name", kAttackName}});
    return rows;
}

void WPickSkillViewController::view_did_load() {
    WBaseViewController::view_did_load();
    setupNavBarView(vc_title_);
    setupLeftBtn();
    setut_view();
}

void WPickSkillViewController::setut_view() {
    array_ = dic_hero_ ? skill_rows(*WHeroDataMng::whole(dic_hero_)) : std::nullopt;
    if (!array_)
        return;
    const lx::Rect bounds = view()->bounds();
    table_ = WPlainTable::add(
        std::static_pointer_cast<WPickSkillViewController>(shared_from_this()),
        lx::Rect(0, kSkillTableTop, bounds.width(), bounds.height() - kSkillTableTop),
        lx::TableViewCellSeparatorStyle::SingleLine);
    // The table is reloaded after array_ is set so that it asks for the new rows.
    table_->reload_data();
}

int WPickSkillViewController::number_of_rows_in_section(lx::TableView&, int) {
    return array_ ? static_cast<int>(array_->size()) : 0;
}

std::shared_ptr<lx::TableViewCell> WPickSkillViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = WPlainTable::text_cell(table);
    // at() throws on a row past the end instead of reading beyond it.
    const nlohmann::json& row = array_->at(static_cast<size_t>(index_path.row));
    cell->image_view()->set_image(
        WImageMgr::skill_image(lx::Record::string(row, "key").value_or("")));
    cell->text_label()->set_text(lx::Record::string(row, "name").value_or(""));
    return cell;
}

std::optional<double> WPickSkillViewController::height_for_row_at(lx::TableView&,
                                                                  const lx::IndexPath&) {
    return kRowHeight;
}

void WPickSkillViewController::did_select_row_at(lx::TableView&, const lx::IndexPath& index_path) {
    const size_t row = static_cast<size_t>(index_path.row);
    // With no rows, or a row out of range, the tap is ignored. The signed check comes before the
    // cast is used.
    if (!array_ || index_path.row < 0 || row >= array_->size())
        return;
    // The delegate pops this picker, which may be its last owner, while it reads the row.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->didPickSkill_skill(*this, (*array_)[row]);
}
