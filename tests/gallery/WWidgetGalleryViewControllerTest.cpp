/*
 * Checks the widget gallery inside a WBaseNavigationController. The landscape button must present
 * a WBaseHorzNavigationController that lists its orientation and status-bar answers, and whose
 * back button dismisses it. Tapping a trial row must select its cell.
 */
#include <memory>

#include "datascreens/WMainTiyanCell.h"
#include "gallery/WWidgetGalleryViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/app/AppUiTest.h"
#include "toolkit/WBaseHorzNavigationController.h"
#include "toolkit/WBaseNavigationController.h"

namespace {

class WWidgetGalleryViewControllerTest : public AppUiTest {
protected:
    void SetUp() override {
        AppUiTest::SetUp();
        page_ = lx::ViewController::make<WWidgetGalleryViewController>();
        window().set_root_view_controller(std::make_shared<WBaseNavigationController>(page_));
        settle();
    }

    std::shared_ptr<WWidgetGalleryViewController> page_;
};

TEST_F(WWidgetGalleryViewControllerTest, PresentsTheLandscapeNavigationWithItsAnswers) {
    ASSERT_TRUE(driver().tap(page_->landscape_button()));
    settle();
    auto presented = std::dynamic_pointer_cast<WBaseHorzNavigationController>(
        page_->presented_view_controller());
    ASSERT_TRUE(presented);
    for (const char* line :
         {"支持方向：向右横屏", "展示方向：向右横屏", "自动旋转：否", "状态栏：隐藏"})
        EXPECT_TRUE(driver().find_text(line)) << line;
    // Its back button dismisses it.
    driver().tap_at({30, 22});
    settle();
    EXPECT_EQ(page_->presented_view_controller(), nullptr);
}

TEST_F(WWidgetGalleryViewControllerTest, TrialRowsSelectOnATap) {
    auto table = page_->rows();
    ASSERT_EQ(table->number_of_rows_in_section(0), WWidgetGalleryViewController::kRowCount);
    // The cell at row 1 is the one labelled "体验行 2". It is fetched before the tap so the same cell
    // can be checked for selection after it.
    auto cell = std::dynamic_pointer_cast<WMainTiyanCell>(table->cell_for_row_at({0, 1}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver().tap_text("体验行 2"));
    settle();
    EXPECT_TRUE(cell->is_selected());
}

}  // namespace
