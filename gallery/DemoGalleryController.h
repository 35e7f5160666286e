#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace lx {

class Label;
class TableView;

// The gallery's first page: labels with Chinese text, drawn images and buttons in the table's
// header, a button for an alert and one for an action sheet (their answers show in the status
// line), a button that pushes a web page, and a table of rows that each push a detail page.
class DemoGalleryController : public ViewController,
                              public TableViewDataSource,
                              public TableViewDelegate,
                              public AlertViewDelegate,
                              public ActionSheetDelegate {
public:
    // A screen of the application, listed in the gallery's second section and made when its
    // row is tapped; the application adds its own before the gallery shows. Main thread only.
    using PageMaker = std::function<std::shared_ptr<ViewController>()>;
    static void add_page(std::string title, PageMaker make);

    DemoGalleryController();

    const char* class_name() const override { return "DemoGalleryController"; }

    int number_of_sections(TableView& table) override;
    int number_of_rows_in_section(TableView& table, int section) override;
    std::shared_ptr<TableViewCell> cell_for_row_at(TableView& table,
                                                   const IndexPath& index_path) override;
    std::optional<std::string> title_for_header_in_section(TableView& table, int section) override;
    void did_select_row_at(TableView& table, const IndexPath& index_path) override;

    void alert_view_clicked_button_at_index(AlertView& alert, int index) override;
    void action_sheet_clicked_button_at_index(ActionSheet& sheet, int index) override;

protected:
    void view_did_load() override;

private:
    struct Page {
        std::string title;
        PageMaker make;
    };
    static std::vector<Page>& pages();

    struct Row {
        std::string name;
        std::string role;
        Color color;
    };

    std::shared_ptr<View> make_header(double width);
    std::shared_ptr<TableViewCell> page_cell(TableView& table, const std::string& title);
    void show_alert();
    void show_action_sheet();
    void set_status(const std::string& text);

    std::vector<Row> rows_;
    std::shared_ptr<TableView> table_;
    std::shared_ptr<Label> status_;
};

}  // namespace lx
