/*
 * Checks that a page added with DemoGalleryController::add_page is listed in the gallery's second
 * table section. Its factory must run only when the row is tapped, and the screen it makes must be
 * pushed onto the navigation stack.
 */
#include "gallery/DemoGalleryController.h"

#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

class PageScreen : public ViewController {
public:
    PageScreen() { set_title("应用的页面"); }
};

using DemoGalleryControllerTest = UiTest;

TEST_F(DemoGalleryControllerTest, AnAddedPageIsListedAfterTheHeroesAndOpensWhenTapped) {
    // Counts factory calls: it stays 0 through layout and scrolling and becomes 1 on the tap,
    // showing the screen is made lazily.
    int made = 0;
    DemoGalleryController::add_page("一个页面", [&made] {
        ++made;
        return ViewController::make<PageScreen>();
    });
    auto gallery = ViewController::make<DemoGalleryController>();
    auto navigation = ViewController::make<NavigationController>(gallery);
    window().set_root_view_controller(navigation);
    settle();

    auto table = std::dynamic_pointer_cast<TableView>(driver().find_type("TableView").front());
    ASSERT_TRUE(table);
    ASSERT_EQ(table->number_of_sections(), 2);
    EXPECT_EQ(gallery->title_for_header_in_section(*table, 1), "应用页面");
    const int last = table->number_of_rows_in_section(1) - 1;
    // Brings the last row of section 1 on screen so tap_text can find the added page's row.
    table->scroll_to_row_at({1, last}, TableViewScrollPosition::Bottom, false);
    EXPECT_EQ(made, 0);
    ASSERT_TRUE(driver().tap_text("一个页面"));
    settle();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(navigation->top_view_controller()->title(), "应用的页面");
}

}  // namespace
}  // namespace lx::test
