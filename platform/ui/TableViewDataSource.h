#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.h"

namespace lx {

class TableView;
class TableViewCell;

// Where a table's rows come from. Sections default to one; the rest is optional.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int number_of_sections(TableView&) { return 1; }
    virtual int number_of_rows_in_section(TableView& table, int section) = 0;
    // Usually a cell from table.dequeue_reusable_cell(identifier), or a new one.
    virtual std::shared_ptr<TableViewCell> cell_for_row_at(TableView& table,
                                                           const IndexPath& index_path) = 0;
    // Nothing: the section has no title (and, without a header view, no default header).
    virtual std::optional<std::string> title_for_header_in_section(TableView&, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> title_for_footer_in_section(TableView&, int /*section*/) {
        return std::nullopt;
    }
};

}  // namespace lx
