#pragma once

#include <compare>

namespace lx {

// A row (or collection item) within a section.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath for_row(int row, int section) { return {section, row}; }
    static IndexPath for_item(int item, int section) { return {section, item}; }
    int item() const { return row; }

    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

}  // namespace lx
