/*
 * Tests a horizontal strip collection view: how its cells split the frame width, how titles and
 * the highlight colour come from a delegate and a colour field, how taps move the selection and
 * the indicator, and how a new item count reloads while the selection stays. The fixture builds
 * each strip inside the test window and forces layout before looking up a cell, so cells exist and
 * can be tapped.
 */
#include "community/foundation/KXComHorizonCollectionCell.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComHorizonCollectionViewTest : public KXComUiTest {
protected:
    // Builds a strip 40 tall at y 100 and adds it to the window so the driver can reach its cells
    // by tapping.
    std::shared_ptr<KXComHorizonCollectionView> strip(int count, double width = 300) {
        auto view =
            KXComHorizonCollectionView::initWithFrame_itemCount(Rect(0, 100, width, 40), count);
        window().add_subview(view);
        return view;
    }

    // Layout is forced first so the row's cell exists; a row past the item count comes back null,
    // as the count-change test checks.
    std::shared_ptr<KXComHorizonCollectionCell> cell(KXComHorizonCollectionView& view, int row) {
        view.layout_if_needed();
        return std::static_pointer_cast<KXComHorizonCollectionCell>(
            view.cell_for_item_at(IndexPath{0, row}));
    }
};

TEST_F(KXComHorizonCollectionViewTest, CellsShareTheWidth) {
    auto view = strip(3);
    // Four 0.5 gaps (both edges and two between three cells) come out of the width before it is
    // split: (300 − 2) / 3 ≈ 99.33.
    EXPECT_NEAR(view->itemSize().width, (300 - 4 * 0.5) / 3, 1e-9);
    EXPECT_EQ(view->itemSize().height, 39);
    EXPECT_EQ(view->scrollIndicatorView()->frame().x(), 0.5);
    EXPECT_EQ(view->scrollIndicatorView()->frame().height(), 0.5);
    // No delegate: itemCount empty cells, the first one selected.
    EXPECT_EQ(view->number_of_items_in_section(0), 3);
    ASSERT_TRUE(cell(*view, 2));
    EXPECT_EQ(cell(*view, 2)->label()->text(), "");
    EXPECT_EQ(view->currentIndexPath()->row, 0);

    // With zero items the width share is zero rather than a division by zero, and changing the gap
    // keeps it zero.
    auto empty = strip(0);
    EXPECT_EQ(empty->itemSize().width, 0);
    EXPECT_EQ(empty->number_of_items_in_section(0), 0);
    empty->setItemSpace(2);
    EXPECT_EQ(empty->itemSize().width, 0);
}

TEST_F(KXComHorizonCollectionViewTest, TitlesAndTheSelectedLook) {
    auto view = strip(3);
    auto delegate = std::make_shared<KXComHorizonCollectionViewDelegate>();
    delegate->horizonCollectionView_titleForIndexPath = [](auto&, const IndexPath& path) {
        return std::string(path.row == 0 ? "转发" : path.row == 1 ? "赞" : "评论");
    };
    view->cellDelegate = delegate;
    view->reload_data();
    EXPECT_EQ(cell(*view, 2)->label()->text(), "评论");
    EXPECT_EQ(cell(*view, 0)->label()->text_color(), Color::black());

    // Row 0 is selected, so after a reload its label takes this colour; before one is set it stays
    // black.
    view->titleHightColor = Color::rgb255(0, 139, 234);
    view->reload_data();
    EXPECT_EQ(cell(*view, 0)->label()->text_color(), Color::rgb255(0, 139, 234));

    // Without a selection handler a tap moves the selection but not the indicator.
    const Rect indicator = view->scrollIndicatorView()->frame();
    ASSERT_TRUE(driver().tap(cell(*view, 1)));
    settle();
    EXPECT_EQ(view->currentIndex(), 1);
    EXPECT_EQ(view->scrollIndicatorView()->frame(), indicator);
}

TEST_F(KXComHorizonCollectionViewTest, SelectionTellsTheDelegateAndSlidesTheIndicator) {
    auto view = strip(3);
    auto delegate = std::make_shared<KXComHorizonCollectionViewDelegate>();
    // Each handler call records the pair (lastIndex, currentIndex) as seen from inside the
    // handler.
    std::vector<std::pair<int, int>> chosen;  // (last, current)
    delegate->horizonCollectionView_didSelectedColumn = [&](KXComHorizonCollectionView& strip,
                                                            int row) {
        EXPECT_EQ(strip.currentIndex(), row);
        chosen.emplace_back(strip.lastIndex(), strip.currentIndex());
    };
    view->cellDelegate = delegate;

    // Before the first layout the indicator is placed by the item-width formula.
    view->startIndex(2);
    settle();
    // Expected centre is the item width times the row, plus half the indicator line width, plus
    // 2.5 points scaled by screen width over 375.
    const double expected =
        view->itemSize().width * 2 + view->indicatorLineWidth() * 0.5 + 2.5 * Screen::width() / 375;
    EXPECT_NEAR(view->scrollIndicatorView()->center().x, expected, 1e-9);

    ASSERT_TRUE(driver().tap(cell(*view, 2)));
    settle();
    // startIndex reports (0, 2), and tapping the already selected cell reports again as (2, 2), so
    // the handler fires even when the selection does not change.
    EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{0, 2}, {2, 2}}));
    ASSERT_TRUE(driver().tap(cell(*view, 0)));
    settle();
    EXPECT_EQ(chosen.back(), (std::pair<int, int>{2, 0}));
    // Once laid out, the indicator follows the tapped cell's frame x instead of the width formula.
    EXPECT_NEAR(view->scrollIndicatorView()->center().x,
                cell(*view, 0)->frame().x() + view->indicatorLineWidth() * 0.5, 1e-9);
}

TEST_F(KXComHorizonCollectionViewTest, ANewItemCountReloadsAndKeepsTheSelection) {
    auto view = strip(3);
    view->titleHightColor = Color::red();
    view->reload_data();
    ASSERT_TRUE(driver().tap(cell(*view, 1)));
    settle();
    ASSERT_EQ(view->currentIndex(), 1);

    // Shrinking to two drops the row 2 cell but keeps row 1 selected and still drawn in the
    // highlight colour.
    view->setItemCount(2);
    EXPECT_EQ(view->itemCount(), 2);
    EXPECT_FALSE(cell(*view, 2));
    EXPECT_EQ(view->currentIndex(), 1);
    EXPECT_EQ(view->currentIndexPath()->row, 1);
    EXPECT_EQ(cell(*view, 1)->label()->text_color(), Color::red());

    // More cells than the width was shared for run on past the strip's right edge.
    view->setItemCount(5);
    view->layout_if_needed();
    EXPECT_GT(view->content_size().width, 4 * view->itemSize().width);
    EXPECT_EQ(view->currentIndex(), 1);

    // A delegate's count still wins over itemCount.
    auto delegate = std::make_shared<KXComHorizonCollectionViewDelegate>();
    // The delegate answers 2, which overrides the itemCount of 7 set right after.
    delegate->numberOfRowInHorizonCollectionView = [](auto&) { return 2; };
    view->cellDelegate = delegate;
    view->setItemCount(7);
    EXPECT_EQ(view->number_of_items_in_section(0), 2);
}

}  // namespace
}  // namespace lx::test
