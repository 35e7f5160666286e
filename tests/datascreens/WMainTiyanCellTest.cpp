/*
 * Shows that the Tiyan cell has no content of its own yet selects like any table cell. A three-row
 * table's data source reuses or makes cells under the identifier "TiyanCell". One cell is tapped,
 * and selecting it adds its selected background view while deselecting it removes that view.
 */
#include <memory>

#include <gtest/gtest.h>

#include "datascreens/WMainTiyanCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/Window.h"
#include "tests/support/UiTest.h"

namespace {

class TiyanRows : public lx::TableViewDataSource {
public:
    int number_of_rows_in_section(lx::TableView&, int) override { return 3; }
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath&) override {
        auto cell = table.dequeue_reusable_cell("TiyanCell");
        // A dequeued cell is reused when there is one; otherwise a new one is made with the same
        // identifier.
        return cell ? cell : lx::View::make<WMainTiyanCell>("TiyanCell");
    }
};

using WMainTiyanCellTest = lx::test::UiTest;

TEST_F(WMainTiyanCellTest, AnEmptyRowThatSelectsAsAnyCell) {
    auto rows = std::make_shared<TiyanRows>();
    auto table = lx::View::make<lx::TableView>(lx::Rect(0, 0, 375, 300));
    table->set_data_source(rows);
    window().add_subview(table);
    settle();

    auto cell = std::dynamic_pointer_cast<WMainTiyanCell>(table->cell_for_row_at({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuse_identifier(), "TiyanCell");
    EXPECT_TRUE(cell->content_view()->subviews().empty());

    ASSERT_TRUE(driver().tap(cell));
    settle();
    EXPECT_TRUE(cell->is_selected());
    EXPECT_EQ(cell->selected_background_view()->superview(), cell);
    // Deselecting with animation still removes the background view right away.
    cell->set_selected(false, true);
    EXPECT_EQ(cell->selected_background_view()->superview(), nullptr);
}

}  // namespace
