/*
 * Tests for the page control in its three forms: dots, titles and pictures. The dot test checks
 * the square dots, their equal gaps and how resetting the page count replaces or clears them. The
 * title test checks that taps change the page only once a selection block is set, and that
 * out-of-range pages are ignored. The picture test checks that only the current item shows its
 * picture, and the colour test checks that setters recolour items and ask the window to redraw.
 */
#include "community/foundation/KXComPageControlView.h"
#include "community/foundation/KXComPageNumberView.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComPageControlViewTest = KXComUiTest;

TEST_F(KXComPageControlViewTest, DotsAreSquaresWithEqualGaps) {
    auto control =
        KXComPageControlView::initWithFrame_totalPages_currentPage(Rect(0, 0, 100, 10), 4, 1);
    const auto& items = control->pageNumArray();
    ASSERT_EQ(items.size(), 4u);
    // g = (100 - 40) / 5 = 12.
    EXPECT_EQ(items[0]->frame(), Rect(12, 0, 10, 10));
    // i = 3 gives 12 + 66 = 78.
    EXPECT_EQ(items[3]->frame(), Rect(78, 0, 10, 10));
    EXPECT_EQ(items[1]->itemType(), 0);
    // Page 1 is current, so it alone takes the selected colour. The others take the unselected
    // one.
    EXPECT_EQ(items[1]->itemColor(), KXComTools::colorWithHexString("#4A90E2"));
    EXPECT_EQ(items[0]->itemColor(), KXComTools::colorWithHexString("#666666"));

    control->resetPagesWithTotalPages(2);
    EXPECT_EQ(control->pageNumArray().size(), 2u);
    // A count of three shows that the old dots leave the view as well as the array.
    EXPECT_EQ(control->subviews().size(), 3u);  // the background and two dots
    control->resetPagesWithTotalPages(0);
    EXPECT_TRUE(control->pageNumArray().empty());
    control->resetPagesWithTotalPages(-3);
    // A negative count is clamped to zero rather than stored.
    EXPECT_EQ(control->totalPages(), 0);
}

TEST_F(KXComPageControlViewTest, TitlesShareTheRowAndTapsSelect) {
    auto control = KXComPageControlView::initWithFrame_itemTitles_currentPage(
        Rect(0, 0, 300, 40), {"一", "二", "三", "四"}, 0);
    window().add_subview(control);
    control->setItemTitles({"甲", "乙"});
    ASSERT_EQ(control->pageNumArray().size(), 2u);
    EXPECT_EQ(control->pageNumArray()[1]->itemLabel()->text(), "乙");

    // Without a block a tap changes nothing.
    ASSERT_TRUE(driver().tap(control->pageNumArray()[1]));
    EXPECT_EQ(control->currentPage(), 0);

    std::vector<int> taps;
    control->setDidSelectedAtIndexBlock([&](int index) { taps.push_back(index); });
    // Notices are per index, so only item 0 shows its notice image.
    control->setIndexesOfNotices({0});
    ASSERT_TRUE(driver().tap(control->pageNumArray()[1]));
    EXPECT_EQ(taps, std::vector<int>{1});
    EXPECT_EQ(control->currentPage(), 1);
    // The page that was current before the tap becomes the last page.
    EXPECT_EQ(control->lastPage(), 0);
    EXPECT_FALSE(control->pageNumArray()[0]->itemNoticeImageView()->is_hidden());
    EXPECT_TRUE(control->pageNumArray()[1]->itemNoticeImageView()->is_hidden());

    control->setCurrentPage(2);
    control->setCurrentPage(-1);
    // With two items, both 2 and −1 are out of range and leave page 1 current.
    EXPECT_EQ(control->currentPage(), 1);

    control->setItemTitles({});
    EXPECT_TRUE(control->pageNumArray().empty());
    control->setCurrentPage(0);
    // Once there are no items, every page is out of range, so the current page stays at 1.
    EXPECT_EQ(control->currentPage(), 1);
}

TEST_F(KXComPageControlViewTest, PicturesShareTheRowAndOnlyTheCurrentShowsItsPicture) {
    const auto red = Image::solid(Color::red());
    const auto blue = Image::solid(Color::blue());
    auto control = KXComPageControlView::initWithFrame_itemImages_currentPage(Rect(0, 0, 300, 40),
                                                                              {red, blue, red}, 1);
    // Picture items report the same item type as title items.
    EXPECT_EQ(control->pageControlItemType(), KXComPageControlView::ItemTypeTitles);
    EXPECT_EQ(control->totalPages(), 3);
    const auto& items = control->pageNumArray();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1]->frame(), Rect(100.5, 0, 100.5, 40));
    EXPECT_EQ(items[1]->itemImageView()->image(), blue);
    EXPECT_FALSE(items[1]->itemImageView()->is_hidden());
    // A picture is hidden on every item but the current one.
    EXPECT_TRUE(items[0]->itemImageView()->is_hidden());

    // Fewer pictures keep the first items (and their frames) and drop the rest.
    control->setItemImages({blue, red});
    ASSERT_EQ(control->pageNumArray().size(), 2u);
    EXPECT_EQ(control->pageNumArray()[0]->itemImageView()->image(), blue);
    EXPECT_EQ(control->subviews().size(), 3u);  // the background and two items
    control->setItemImages({});
    EXPECT_TRUE(control->pageNumArray().empty());
    EXPECT_EQ(control->totalPages(), 0);
}

TEST_F(KXComPageControlViewTest, ColourSettersRecolourTheItemsAndRedraw) {
    auto control =
        KXComPageControlView::initWithFrame_totalPages_currentPage(Rect(0, 0, 100, 10), 3, 1);
    window().add_subview(control);
    struct Case {
        const char* name;
        // A pointer to a setter lets one loop body check both colour setters.
        void (KXComPageControlView::*set)(Color);
        int item;  // the item that takes the colour
    };
    for (const Case& c : {Case{"selected", &KXComPageControlView::setSelectedColor, 1},
                          Case{"unselected", &KXComPageControlView::setUnselectedColor, 2}}) {
        SCOPED_TRACE(c.name);
        const Color colour = Color::rgb255(10, 200, 30);
        // The flag is cleared first, so a raised flag after the call shows that this setter asked
        // for the redraw.
        window().clear_needs_redraw();
        (control.get()->*c.set)(colour);
        EXPECT_TRUE(window().needs_redraw());
        EXPECT_EQ(control->pageNumArray()[c.item]->itemColor(), colour);
        EXPECT_EQ(control->pageNumArray()[c.item]->itemLabel()->text_color(), colour);
    }
    EXPECT_EQ(control->selectedColor(), Color::rgb255(10, 200, 30));
    // Only the current item keeps the selected colour after a change of page.
    control->setSelectedColor(Color::red());
    control->setCurrentPage(0);
    EXPECT_EQ(control->pageNumArray()[0]->itemColor(), Color::red());
    // Item 1 is now unselected and shows the unselected colour from the loop, which is the same
    // value.
    EXPECT_EQ(control->pageNumArray()[1]->itemColor(), Color::rgb255(10, 200, 30));
}

}  // namespace
}  // namespace lx::test
