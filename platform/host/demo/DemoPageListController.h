#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace lx {

// The gallery's list of the pages other layers added (DemoGalleryPages); a row pushes its page.
class DemoPageListController : public ViewController,
                               public TableViewDataSource,
                               public TableViewDelegate {
public:
    DemoPageListController();
    const char* class_name() const override { return "DemoPageListController"; }

    int number_of_rows_in_section(TableView& table, int section) override;
    std::shared_ptr<TableViewCell> cell_for_row_at(TableView& table,
                                                   const IndexPath& index_path) override;
    void did_select_row_at(TableView& table, const IndexPath& index_path) override;

protected:
    void view_did_load() override;
};

}  // namespace lx
