/*
 * Groups every hero under the current filter into one section per section word and serves each
 * table row as one cell of hero icons. Tapping a hero adds it to or removes it from array_pick_,
 * and an addition can submit the pick at once. send_pick hands the pick to the delegate if the
 * delegate still exists.
 */
#include "datascreens/WHeroPickViewController.h"

#include "datascreens/WMainHeroCell.h"
#include "datascreens/WTileRows.h"
#include "platform/ui/TableView.h"

namespace {

const char* const kHeroCellId = "HeroCell";

}  // namespace

WHeroPickViewController::WHeroPickViewController()
    : WTilePickViewController(WMainHeroCell::tiles_per_row()) {}

const std::vector<std::string>& WHeroPickViewController::section_words() {
    // Allocated once and never freed, so the returned reference stays valid even during static
    // destruction.
    static const auto* words =
        new std::vector<std::string>{"收藏", "战士", "法师", "坦克", "刺客", "射手", "辅助"};
    return *words;
}

void WHeroPickViewController::view_did_load() {
    WTilePickViewController::view_did_load();
    setup_data_with_filter(kFilterAll);
    setup_view();
}

void WHeroPickViewController::setup_data_with_filter(const std::string& filter) {
    filter_ = filter;
    array_sections_.clear();
    // Each word is paired with the filter, and a word with no heroes gets no section. Section
    // indexes therefore count only non-empty sections: with no favourites, section 0 is the first
    // role that has heroes.
    for (const auto& word : section_words()) {
        auto heroes = WHeroDataMng::shareInstance().get_hero_list({filter, word});
        if (!heroes.empty())
            array_sections_.push_back({word, std::move(heroes)});
    }
    // Another filter on a shown picker shows its sections at once.
    if (table())
        table()->reload_data();
}

size_t WHeroPickViewController::record_count(int section) const {
    // at() throws on a section index beyond the built sections.
    return array_sections_.at(section).heroes.size();
}

std::string WHeroPickViewController::section_word(int section) const {
    return array_sections_.at(section).word;
}

std::shared_ptr<lx::TableViewCell> WHeroPickViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<WMainHeroCell>(table.dequeue_reusable_cell(kHeroCellId));
    // A reused cell keeps the width and delegate it got when it was made; only a new cell runs
    // init_cell with the table's current width.
    if (!cell) {
        cell = lx::View::make<WMainHeroCell>(kHeroCellId);
        cell->init_cell(table.frame().width());
        cell->set_delegate(std::static_pointer_cast<WHeroPickViewController>(shared_from_this()));
    }
    cell->setArray_heros(WTileRows::row(array_sections_.at(index_path.section).heroes,
                                        index_path.row, cnt_per_row()));
    cell->draw_cell();
    return cell;
}

std::optional<std::string> WHeroPickViewController::title_for_header_in_section(lx::TableView&,
                                                                                int section) {
    if (section < 0 || section >= section_count())
        return std::nullopt;
    return header_text(section);
}

void WHeroPickViewController::click_hero_hero_cell(
    const std::shared_ptr<const nlohmann::json>& hero,
    WMainHeroCell&) {
    // A null hero changes nothing. An addition (not a removal) submits through actionRight when
    // submits_at accepts the new pick size.
    if (!hero)
        return;
    const bool added = toggle_pick(array_pick_, hero);
    redraw_pick_view();
    if (added && submits_at(array_pick_.size()))
        actionRight();
}

void WHeroPickViewController::send_pick() {
    // The delegate is held weakly; once it is gone, the pick is dropped without a report.
    if (auto delegate = delegate_.lock())
        delegate->didPickHeroOK_heros(*this, array_pick_);
}
