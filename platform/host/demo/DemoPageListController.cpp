/*
 * Shows each page in DemoGalleryPages as a table row, row index equal to the page's place in the
 * list, and pushes that page's controller onto the navigation stack when its row is tapped. The
 * controller is both data source and delegate of its own full-size table, and reads the shared
 * list afresh for each count, cell and selection.
 */
#include "platform/host/demo/DemoPageListController.h"

#include "platform/host/demo/DemoGalleryPages.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace lx {

DemoPageListController::DemoPageListController() {
    set_title("更多控件");
}

void DemoPageListController::view_did_load() {
    auto table = View::make<TableView>(view()->bounds());
    table->set_autoresizing_mask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // shared_from_this needs the controller to be owned by a shared_ptr already, which is why this
    // happens when the view loads rather than in the constructor.
    auto self = std::static_pointer_cast<DemoPageListController>(shared_from_this());
    table->set_data_source(std::weak_ptr<TableViewDataSource>(self));
    table->set_delegate(std::weak_ptr<TableViewDelegate>(self));
    view()->add_subview(table);
}

int DemoPageListController::number_of_rows_in_section(TableView&, int) {
    return static_cast<int>(DemoGalleryPages::all().size());
}

std::shared_ptr<TableViewCell> DemoPageListController::cell_for_row_at(TableView& table,
                                                                       const IndexPath& path) {
    static const std::string kIdentifier = "page";
    auto cell = table.dequeue_reusable_cell(kIdentifier);
    if (!cell) {
        cell = View::make<TableViewCell>(TableViewCellStyle::Default, kIdentifier);
        cell->set_accessory_type(TableViewCellAccessoryType::DisclosureIndicator);
    }
    // Reused cells keep their disclosure indicator, so only the title is set on every call.
    cell->text_label()->set_text(DemoGalleryPages::all()[static_cast<size_t>(path.row)].title);
    return cell;
}

void DemoPageListController::did_select_row_at(TableView& table, const IndexPath& path) {
    table.deselect_row_at(path, true);
    // make runs on each tap, so every visit gets a fresh controller.
    navigation_controller()->push(DemoGalleryPages::all()[static_cast<size_t>(path.row)].make(),
                                  true);
}

}  // namespace lx
