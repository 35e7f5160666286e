/*
 * Shows an album's photos as table rows of four and hands the picked ones to `finishHandle`.
 * setAssetsGroup fills `assets_` and starts fresh selection containers. Each cell built in
 * cell_for_row_at gets that row's photos, its range of positions and the same two shared
 * containers: the position-keyed map and the tap-ordered position list. The controller itself only
 * empties them. It then reads the list in done(). A `handedOn_` flag set by done() makes the next
 * appearance clear the selection.
 */
#include "community/editors/KXAssetsCollectionController.h"

#include <algorithm>

#include "community/editors/KXAssetsCollectionCell.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

void KXAssetsCollectionController::view_did_load() {
    table_ = lx::View::make<lx::TableView>(view()->bounds());
    table_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    table_->set_separator_style(lx::TableViewCellSeparatorStyle::None);
    // The controller must already be owned by a shared_ptr, or shared_from_this fails; the table
    // gets the controller as its data source and delegate through this pointer.
    auto self = std::static_pointer_cast<KXAssetsCollectionController>(shared_from_this());
    table_->set_data_source(std::static_pointer_cast<lx::TableViewDataSource>(self));
    table_->set_delegate(std::static_pointer_cast<lx::TableViewDelegate>(self));
    view()->add_subview(table_);

    // The button holds only a weak reference, so the navigation item does not keep the controller
    // alive.
    std::weak_ptr<KXAssetsCollectionController> weak = self;
    KXComAddition::setRightButtonWithTitle_action(
        *this, KXComResources::string("kx_com_finish", "完成"), [weak] {
            if (auto controller = weak.lock())
                controller->done();
        });
    KXComAddition::setForumUIBackButton(*this);
    KXComAddition::setTitleViewWithTitle(*this, KXComResources::string("Photo", "相机胶卷"));
}

void KXAssetsCollectionController::view_will_appear(bool animated) {
    lx::ViewController::view_will_appear(animated);
    // Only after a finished pick: appearing for the first time or after other screens leaves the
    // ticks alone.
    if (handedOn_) {
        handedOn_ = false;
        clearSelection();
    }
}

void KXAssetsCollectionController::clearSelection() {
    // The rows share these lists: emptied in place, every tile reads them anew on reload.
    assetsSelection_->clear();
    assetsSelectionArray_->clear();
    if (table_)
        table_->reload_data();
}

void KXAssetsCollectionController::setAssetsGroup(lx::AssetsGroupRef group) {
    assetsGroup_ = std::move(group);
    assets_.clear();
    if (assetsGroup_) {
        set_title(assetsGroup_->name());
        assetsGroup_->set_assets_filter(lx::AssetsGroup::Filter::AllPhotos);
        assetsGroup_->enumerate_assets(true, [this](const lx::AssetRef& asset) {
            if (asset->type() == lx::Asset::Type::Photo)
                assets_.push_back(asset);
        });
    }
    // New containers rather than cleared ones, so cells still holding the previous album's
    // containers no longer share them; the reload below hands the new ones to every visible row.
    assetsSelection_ = std::make_shared<std::map<long, long>>();
    assetsSelectionArray_ = std::make_shared<std::vector<long>>();
    if (table_)
        table_->reload_data();
}

int KXAssetsCollectionController::number_of_rows_in_section(lx::TableView&, int) {
    // Rounds up: 9 photos give (9 + 3) / 4 = 3 rows, the last one partial.
    return static_cast<int>((assets_.size() + 3) / 4);
}

std::optional<double> KXAssetsCollectionController::height_for_row_at(
    lx::TableView&,
    const lx::IndexPath& index_path) {
    return index_path.row == 0 ? kFirstRowHeight : kRowHeight;
}

std::shared_ptr<lx::TableViewCell> KXAssetsCollectionController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::static_pointer_cast<KXAssetsCollectionCell>(
        table.dequeue_reusable_cell(KXAssetsCollectionCell::kReuseIdentifier));
    if (!cell)
        cell = lx::View::make<KXAssetsCollectionCell>();
    const long row = index_path.row;
    const long first = row * 4;
    // The last row may hold fewer than four: with 9 photos, row 2 has first = 8 and count = min(4,
    // 1) = 1.
    const long count = std::min<long>(4, static_cast<long>(assets_.size()) - first);
    std::vector<lx::AssetRef> rowAssets(assets_.begin() + first, assets_.begin() + first + count);
    const double height = row == 0 ? kFirstRowHeight : kRowHeight;
    // The tiles are laid out across the table's width before the table places the cell.
    cell->set_frame(lx::Rect(0, 0, table.bounds().width(), height));
    // Copied on every dequeue, so a changed maximum reaches each row on its next display.
    cell->maximumNumberOfSelection = maximumNumberOfSelection;
    cell->setAssets_rowNumber_height_selection_range_selectionArray(
        std::move(rowAssets), row, height, assetsSelection_, {first, count}, assetsSelectionArray_);
    return cell;
}

void KXAssetsCollectionController::done() {
    // The minimum counts entries in the map; with the default of 0 the warning never shows.
    if (assetsSelection_->size() < minimumNumberOfSelection) {
        lx::View::make<lx::AlertView>(
            KXComResources::string("kx_com_warning", "警告"),
            KXComResources::fill(
                KXComResources::string("kx_com_selectedMinPics", "当前至少选择%d张图片"),
                std::to_string(minimumNumberOfSelection)),
            std::weak_ptr<lx::AlertViewDelegate>(), KXComResources::string("kx_com_ok", "好的"))
            ->show();
        return;
    }
    std::vector<lx::AssetRef> result;
    // Positions come in tap order; any position outside the current album is skipped rather than
    // indexed.
    for (const long position : *assetsSelectionArray_) {
        if (position >= 0 && position < static_cast<long>(assets_.size()))
            result.push_back(assets_[static_cast<size_t>(position)]);
    }
    // Set before the callback, which may push another screen; backing out of it then brings a
    // cleared grid.
    handedOn_ = true;
    if (finishHandle)
        finishHandle(result);
}
