#pragma once

#include <memory>
#include <optional>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace lx {

class TableView;
class TableViewCell;
class View;

// What a table asks of and tells its delegate, besides the scroll callbacks. Every operation
// is optional: a height answered as nothing means the table's own default.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> height_for_row_at(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<double> height_for_header_in_section(TableView&, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<double> height_for_footer_in_section(TableView&, int /*section*/) {
        return std::nullopt;
    }
    virtual std::shared_ptr<View> view_for_header_in_section(TableView&, int /*section*/) {
        return nullptr;
    }
    virtual std::shared_ptr<View> view_for_footer_in_section(TableView&, int /*section*/) {
        return nullptr;
    }
    virtual void will_display_cell(TableView&, TableViewCell&, const IndexPath&) {}
    // Nothing keeps the row from being selected.
    virtual std::optional<IndexPath> will_select_row_at(TableView&, const IndexPath& index_path) {
        return index_path;
    }
    virtual void did_select_row_at(TableView&, const IndexPath&) {}
    virtual void did_deselect_row_at(TableView&, const IndexPath&) {}
};

}  // namespace lx
