#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/photos/Asset.h"
#include "platform/ui/TableViewCell.h"

class KXAssetsCollectionGrid;

// One row of the picker's grid: up to four photo tiles. A tap selects or deselects the photo
// in the selection the controller shares with every row (positions in the album's photo list,
// and the order they were tapped in), within the maximum. A tap on a refused photo selects
// nothing and toasts why.
class KXAssetsCollectionCell : public lx::TableViewCell {
public:
    using Selection = std::shared_ptr<std::map<long, long>>;
    using SelectionOrder = std::shared_ptr<std::vector<long>>;
    struct Range {
        long location = 0;
        long length = 0;
    };

    static constexpr const char* kReuseIdentifier = "CollectionCell";
    // A tile's tag is this plus its place in the row.
    static constexpr int kGridTagBase = 99;

    KXAssetsCollectionCell();
    const char* class_name() const override { return "KXAssetsCollectionCell"; }

    unsigned long maximumNumberOfSelection = 0;

    void setAssets_rowNumber_height_selection_range_selectionArray(std::vector<lx::AssetRef> assets,
                                                                   long row,
                                                                   double height,
                                                                   Selection selection,
                                                                   Range range,
                                                                   SelectionOrder order);
    void setAssets_rowNumber_height_selection_range(std::vector<lx::AssetRef> assets,
                                                    long row,
                                                    double height,
                                                    Selection selection,
                                                    Range range);

    const std::vector<lx::AssetRef>& assets() const { return assets_; }
    const std::vector<std::shared_ptr<KXAssetsCollectionGrid>>& gridViews() const {
        return gridViews_;
    }
    Range range() const { return range_; }

    // A tile's tap.
    void handleTap(KXAssetsCollectionGrid& grid);

private:
    void addGridViewsRowNumber_rowHeight_selection_range(long row, double height);

    std::vector<lx::AssetRef> assets_;
    std::vector<std::shared_ptr<KXAssetsCollectionGrid>> gridViews_;
    Selection assetsSelection_;
    SelectionOrder assetsSelectionArr_ = std::make_shared<std::vector<long>>();
    Range range_;
};
