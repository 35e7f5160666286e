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
    EXPECT_EQ(items[3]->frame(), Rect(78, 0, 10, 10));
    EXPECT_EQ(items[1]->itemType(), 0);
    EXPECT_EQ(items[1]->itemColor(), KXComTools::colorWithHexString("#4A90E2"));
    EXPECT_EQ(items[0]->itemColor(), KXComTools::colorWithHexString("#666666"));

    control->resetPagesWithTotalPages(2);
    EXPECT_EQ(control->pageNumArray().size(), 2u);
    EXPECT_EQ(control->subviews().size(), 3u);  // the background and two dots
    control->resetPagesWithTotalPages(0);
    EXPECT_TRUE(control->pageNumArray().empty());
    control->resetPagesWithTotalPages(-3);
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
    control->setIndexesOfNotices({0});
    ASSERT_TRUE(driver().tap(control->pageNumArray()[1]));
    EXPECT_EQ(taps, std::vector<int>{1});
    EXPECT_EQ(control->currentPage(), 1);
    EXPECT_EQ(control->lastPage(), 0);
    EXPECT_FALSE(control->pageNumArray()[0]->itemNoticeImageView()->is_hidden());
    EXPECT_TRUE(control->pageNumArray()[1]->itemNoticeImageView()->is_hidden());

    control->setCurrentPage(2);
    control->setCurrentPage(-1);
    EXPECT_EQ(control->currentPage(), 1);

    control->setItemTitles({});
    EXPECT_TRUE(control->pageNumArray().empty());
    control->setCurrentPage(0);
    EXPECT_EQ(control->currentPage(), 1);
}

}  // namespace
}  // namespace lx::test
