#pragma once

#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/IndexPath.h"

namespace lx {

class CollectionView;

enum class CollectionViewScrollDirection { Vertical, Horizontal };

// Lays items out in lines: across the view for vertical scrolling (lines stack downwards),
// down the view for horizontal scrolling (columns stack rightwards). Each section starts with
// its header, then its inset, then its lines, then its footer. A line takes as many items as
// fit with the minimum item spacing; the room left over is shared out between the items of a
// line of two or more (a line of one item sits at the leading inset); items are centred across
// their line. Sizes, insets and spacings come from the collection view's delegate when it
// answers, else from the layout's own values.
class CollectionViewFlowLayout {
public:
    CollectionViewFlowLayout() = default;

    CollectionViewScrollDirection scroll_direction() const { return scroll_direction_; }
    void set_scroll_direction(CollectionViewScrollDirection direction) {
        scroll_direction_ = direction;
    }
    Size item_size() const { return item_size_; }
    void set_item_size(Size size) { item_size_ = size; }
    double minimum_line_spacing() const { return minimum_line_spacing_; }
    void set_minimum_line_spacing(double spacing) { minimum_line_spacing_ = spacing; }
    double minimum_interitem_spacing() const { return minimum_interitem_spacing_; }
    void set_minimum_interitem_spacing(double spacing) { minimum_interitem_spacing_ = spacing; }
    EdgeInsets section_inset() const { return section_inset_; }
    void set_section_inset(EdgeInsets inset) { section_inset_ = inset; }
    Size header_reference_size() const { return header_reference_size_; }
    void set_header_reference_size(Size size) { header_reference_size_ = size; }
    Size footer_reference_size() const { return footer_reference_size_; }
    void set_footer_reference_size(Size size) { footer_reference_size_ = size; }

    // Computes every frame for the view's current data, size and delegate.
    void prepare(CollectionView& view);

    Size content_size() const { return content_size_; }
    int number_of_sections() const { return static_cast<int>(sections_.size()); }
    int number_of_items(int section) const;
    Rect frame_for_item(const IndexPath& index_path) const;
    // Empty when the section has no header (footer).
    Rect frame_for_header(int section) const;
    Rect frame_for_footer(int section) const;
    std::vector<IndexPath> items_in_rect(const Rect& rect) const;

private:
    struct Section {
        Rect header;
        Rect footer;
        Rect extent;  // header to footer
        std::vector<Rect> items;
    };

    CollectionViewScrollDirection scroll_direction_ = CollectionViewScrollDirection::Vertical;
    Size item_size_{50, 50};
    double minimum_line_spacing_ = 10;
    double minimum_interitem_spacing_ = 10;
    EdgeInsets section_inset_;
    Size header_reference_size_;
    Size footer_reference_size_;

    std::vector<Section> sections_;
    Size content_size_;
};

}  // namespace lx
