/*
 * Lays out one row of the picker as up to four photo tiles and toggles their selection on tap. A
 * setter stores the row's photos, resizes the cell to the given height and adopts the selection
 * map shared across rows, then places the tiles. Each place gets its own tile, made on first need,
 * tagged by place and reused by later setter calls. A tap comes back through weak pointers to
 * handleTap, which turns the tag into an album position using the row's range start and updates
 * both the selection map and the tap order.
 */
#include "community/editors/KXAssetsCollectionCell.h"

#include <algorithm>

#include "community/editors/KXAssetsCollectionGrid.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TapGestureRecognizer.h"

KXAssetsCollectionCell::KXAssetsCollectionCell()
    : lx::TableViewCell(lx::TableViewCellStyle::Default, kReuseIdentifier) {
    set_background_color(lx::Color::white());
    set_selection_style(lx::TableViewCellSelectionStyle::None);
}

void KXAssetsCollectionCell::setAssets_rowNumber_height_selection_range_selectionArray(
    std::vector<lx::AssetRef> assets,
    long row,
    double height,
    Selection selection,
    Range range,
    SelectionOrder order) {
    // Without an order the cell keeps the one it already has, which starts as its own empty
    // vector.
    if (order)
        assetsSelectionArr_ = std::move(order);
    setAssets_rowNumber_height_selection_range(std::move(assets), row, height, std::move(selection),
                                               range);
}

void KXAssetsCollectionCell::setAssets_rowNumber_height_selection_range(
    std::vector<lx::AssetRef> assets,
    long row,
    double height,
    Selection selection,
    Range range) {
    assets_ = std::move(assets);
    lx::Rect f = frame();
    set_frame(lx::Rect(f.x(), f.y(), f.width(), height));
    // A null selection becomes a fresh empty map, so counts and taps never dereference null, but
    // this row then shares it with no other row.
    assetsSelection_ = selection ? std::move(selection) : std::make_shared<std::map<long, long>>();
    range_ = range;
    addGridViewsRowNumber_rowHeight_selection_range(row, height);
}

void KXAssetsCollectionCell::addGridViewsRowNumber_rowHeight_selection_range(long row,
                                                                             double height) {
    // Four tiles leave 25 points for a 5-point left margin, three 5-point gaps and a 5-point right
    // margin: a 345-wide cell gives 80-wide tiles at x 5, 90, 175 and 260, the last ending at 340.
    const float width = (static_cast<float>(bounds().width()) - 10 - 15) / 4;
    // The first row keeps 5 points above and below its tiles, later rows only 5 below: a height of
    // 90 gives 80-tall tiles at y 5 in row 0, 85-tall tiles at y 0 otherwise.
    const double tileHeight = row == 0 ? height - 10 : height - 5;
    const double y = row == 0 ? 5 : 0;
    for (long place = 0; place < 4; ++place) {
        auto grid = std::static_pointer_cast<KXAssetsCollectionGrid>(
            view_with_tag(kGridTagBase + static_cast<int>(place)));
        // A reused last row may hold tiles beyond its photos: they would show another album
        // position and take taps for photos that are not there.
        if (place >= static_cast<long>(assets_.size())) {
            if (grid)
                grid->set_hidden(true);
            continue;
        }
        if (!grid) {
            grid = lx::View::make<KXAssetsCollectionGrid>();
            grid->set_tag(kGridTagBase + static_cast<int>(place));
            // The callback holds only weak pointers, so it keeps neither the cell nor the tile
            // alive, and a tap after either is gone does nothing.
            std::weak_ptr<lx::View> weakCell = weak_from_this();
            std::weak_ptr<lx::View> weakGrid = grid;
            grid->add_gesture_recognizer(
                std::make_shared<lx::TapGestureRecognizer>([weakCell, weakGrid](auto&) {
                    auto cell = std::static_pointer_cast<KXAssetsCollectionCell>(weakCell.lock());
                    auto tile = std::static_pointer_cast<KXAssetsCollectionGrid>(weakGrid.lock());
                    if (cell && tile)
                        cell->handleTap(*tile);
                }));
            add_subview(grid);
            gridViews_.push_back(grid);
        }
        grid->set_hidden(false);
        grid->set_frame(lx::Rect(5 + place * (width + 5), y, width, tileHeight));
        grid->setAsset(assets_[static_cast<size_t>(place)]);
        // Selection keys are album positions: with a range starting at 8, place 2 is position 10.
        grid->setIsSelected(assetsSelection_->count(range_.location + place) > 0);
    }
}

void KXAssetsCollectionCell::handleTap(KXAssetsCollectionGrid& grid) {
    // Taps on a tile whose place is outside this row's photos are ignored.
    const long place = grid.tag() - kGridTagBase;
    if (place < 0 || place >= static_cast<long>(assets_.size()))
        return;
    const long position = range_.location + place;
    auto& order = *assetsSelectionArr_;
    auto& selection = *assetsSelection_;
    const bool selected = selection.count(position) > 0;
    // A photo the editor would leave out is not ticked: the tap says why, not 完成 afterwards.
    if (const auto refusal = grid.refusal(); refusal && !selected) {
        KXComShowToast::fetchFailWithNoticeMessage(*refusal);
        return;
    }
    // The cap only blocks adding, never deselecting; with the default maximum of 0, every new
    // selection is refused.
    if (!selected && selection.size() >= maximumNumberOfSelection) {
        lx::View::make<lx::AlertView>(
            KXComResources::string("kx_com_warning", "警告"),
            KXComResources::fill(
                KXComResources::string("kx_com_selectedMaxPics_template", "当前最多选择%d张图片"),
                std::to_string(maximumNumberOfSelection)),
            std::weak_ptr<lx::AlertViewDelegate>(), KXComResources::string("kx_com_ok", "好的"))
            ->show();
        return;
    }
    // Removing first keeps each position in the order at most once; a new selection then goes to
    // the end.
    order.erase(std::remove(order.begin(), order.end(), position), order.end());
    if (selected) {
        selection.erase(position);
    } else {
        order.push_back(position);
        selection[position] = position;
    }
    // The tile's own flag is flipped rather than reread from the map.
    grid.setIsSelected(!grid.isSelected());
}
