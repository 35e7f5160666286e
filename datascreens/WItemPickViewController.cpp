/*
 * Shows item tiles from WItemTabView's category lists and collects the tapped items in
 * array_pick_, which send_pick hands to the delegate. The WTilePickViewController base lays out
 * the table by asking section_count, record_count and section_word. The lists are built on the
 * calling thread, before setup_view, when the view loads.
 */
#include "datascreens/WItemPickViewController.h"

#include "datascreens/WMainItemCell.h"
#include "datascreens/WTileRows.h"
#include "platform/ui/TableView.h"

namespace {

const char* const kItemCellId = "HeroCell";

}  // namespace

// sections_ starts empty, so the picker shows no sections until the view loads.
WItemPickViewController::WItemPickViewController()
    : WTilePickViewController(WMainItemCell::tiles_per_row()),
      sections_(std::make_shared<WItemTabView::Sections>()) {}

void WItemPickViewController::view_did_load() {
    WTilePickViewController::view_did_load();
    setup_data_with_filter(kFilterAll);
    setup_view();
}

void WItemPickViewController::setup_data_with_filter(const std::string& tier) {
    filter_ = tier;
    // The item page's lists: the same categories, dearest first.
    sections_ = WItemTabView::setup_data_with_filter(tier);
    // Another tier on a shown picker shows its sections at once.
    if (table())
        table()->reload_data();
}

size_t WItemPickViewController::record_count(int section) const {
    // at() throws for a section outside the built list instead of reading past its end.
    return sections_->list.at(section).items.size();
}

std::string WItemPickViewController::section_word(int section) const {
    return sections_->list.at(section).category;
}

std::shared_ptr<lx::TableViewCell> WItemPickViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<WMainItemCell>(table.dequeue_reusable_cell(kItemCellId));
    // Only new cells get the width and this picker as their delegate; reused cells keep theirs.
    if (!cell) {
        cell = lx::View::make<WMainItemCell>(kItemCellId);
        cell->init_cell(table.frame().width());
        cell->set_delegate(std::static_pointer_cast<WItemPickViewController>(shared_from_this()));
    }
    cell->setArray_items(WTileRows::row(sections_->list.at(index_path.section).items,
                                        index_path.row, cnt_per_row()));
    cell->draw_cell();
    return cell;
}

void WItemPickViewController::click_item_item_cell(const WItemDataMng::Record& item,
                                                   WMainItemCell&) {
    if (!item)
        return;
    // toggle_pick reports whether the tap added the item, and a removal never submits.
    const bool added = toggle_pick(array_pick_, item);
    redraw_pick_view();
    if (added && submits_at(array_pick_.size()))
        actionRight();
}

void WItemPickViewController::send_pick() {
    if (auto delegate = delegate_.lock())
        delegate->didPickItemOK_items(*this, array_pick_);
}
