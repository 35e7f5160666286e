#pragma once

#include <memory>
#include <string>

#include "platform/ui/IndexPath.h"

namespace lx {

class CollectionReusableView;
class CollectionView;
class CollectionViewCell;

// Where a collection view's items come from. Sections default to one.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual int number_of_sections(CollectionView&) { return 1; }
    virtual int number_of_items_in_section(CollectionView& view, int section) = 0;
    // Usually view.dequeue_reusable_cell(identifier, index_path).
    virtual std::shared_ptr<CollectionViewCell> cell_for_item_at(CollectionView& view,
                                                                 const IndexPath& index_path) = 0;
    // A section header or footer (kind CollectionView::kSectionHeader or kSectionFooter), asked
    // for only when the layout gives it a size.
    virtual std::shared_ptr<CollectionReusableView> view_for_supplementary_element(
        CollectionView&,
        const std::string& /*kind*/,
        const IndexPath& /*index_path*/) {
        return nullptr;
    }
};

}  // namespace lx
