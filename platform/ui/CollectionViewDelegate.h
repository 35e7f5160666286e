/*
 * Declares callbacks a collection view makes on selection and display, plus per-item and
 * per-section values its flow layout reads during prepare, where nullopt falls back to the
 * layout's own property.
 */
#pragma once

#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace lx {

class CollectionView;
class CollectionViewCell;
class CollectionViewFlowLayout;

// What a collection view tells its delegate and what its flow layout asks of it. Every
// operation is optional: nothing means the layout's own value.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // Asked only for selection by touch; false leaves the current selection as it is.
    // select_item_at never asks.
    virtual bool should_select_item_at(CollectionView&, const IndexPath&) { return true; }
    virtual void did_select_item_at(CollectionView&, const IndexPath&) {}
    virtual void did_deselect_item_at(CollectionView&, const IndexPath&) {}
    // Called when a cell is newly added while tiling, after its frame and selected state are set;
    // cells staying on screen are not reported again.
    virtual void will_display_cell(CollectionView&, CollectionViewCell&, const IndexPath&) {}

    // Read for every item of every section on each prepare.
    virtual std::optional<Size> size_for_item_at(CollectionView&,
                                                 CollectionViewFlowLayout&,
                                                 const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> inset_for_section_at(CollectionView&,
                                                           CollectionViewFlowLayout&,
                                                           int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<double> minimum_line_spacing_for_section_at(CollectionView&,
                                                                      CollectionViewFlowLayout&,
                                                                      int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<double> minimum_interitem_spacing_for_section_at(
        CollectionView&,
        CollectionViewFlowLayout&,
        int /*section*/) {
        return std::nullopt;
    }
    // Only the extent along the stacking counts (height when vertical, width when horizontal); the
    // header spans the whole bounds across, and zero leaves no header.
    virtual std::optional<Size> reference_size_for_header_in_section(CollectionView&,
                                                                     CollectionViewFlowLayout&,
                                                                     int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<Size> reference_size_for_footer_in_section(CollectionView&,
                                                                     CollectionViewFlowLayout&,
                                                                     int /*section*/) {
        return std::nullopt;
    }
};

}  // namespace lx
