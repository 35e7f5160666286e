/*
 * Tests a horizontal menu bar of item views: spacing items between given margins or evenly across
 * the width, keeping or replacing item views on reload, reporting taps and moving the indicator,
 * and showing highlight titles. It also covers reloading a single item view and the dashed border
 * of an add tile. Helpers build numbered item lists and read back each item view's x position.
 */
#include "community/foundation/KXComActionPickerAddView.h"
#include "community/foundation/KXComHorizonMenuView.h"
#include "community/foundation/KXComMenuItem.h"
#include "community/foundation/KXComMenuItemView.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComHorizonMenuViewTest = KXComUiTest;
using Items = std::vector<std::shared_ptr<KXComMenuItem>>;

// Builds count items titled by their index, each with highlight type 1 and the given view type, 9
// unless told otherwise.
Items items(int count, int view_type = 9) {
    Items list;
    for (int i = 0; i < count; ++i) {
        list.push_back(KXComMenuItem::itemWithTitle_imageName_highLightType_itemViewType(
            "项" + std::to_string(i), "kx_red", 1, view_type));
    }
    return list;
}

// Collects each item view's frame x in menuItemViews order, for comparing layouts as one vector.
std::vector<double> xs(const KXComHorizonMenuView& bar) {
    std::vector<double> result;
    for (const auto& view : bar.menuItemViews())
        result.push_back(view->frame().x());
    return result;
}

TEST_F(KXComHorizonMenuViewTest, SpreadsFromMarginToMargin) {
    auto bar = View::make<KXComHorizonMenuView>(Rect(0, 0, 375, 45));
    bar->reloadWithNewMenuItems_leftMargin_rightMargin_itemSize(items(5), 35, 35, {30, 30});
    // 375 less both 35 margins leaves 305; less five 30-wide items leaves 155, split over four
    // gaps gives 38.75, so items step by 68.75 from x 35.
    EXPECT_DOUBLE_EQ(bar->itemSpace(), 38.75);
    EXPECT_EQ(xs(*bar), (std::vector<double>{35, 103.75, 172.5, 241.25, 310}));
    EXPECT_EQ(bar->menuItemViews()[4]->frame().max_x(), 340);
    EXPECT_EQ(bar->menuItemViews()[0]->frame().height(), 44);  // the bar less its bottom line

    // One item sits in the middle; an empty list changes nothing.
    bar->reloadWithNewMenuItems_leftMargin_rightMargin_itemSize(items(1), 35, 35, {30, 30});
    // A single item is centred: (375 − 30) / 2 = 172.5.
    EXPECT_EQ(xs(*bar), std::vector<double>{172.5});
    // An empty list leaves the views and the old margins in place, so leftMargin is still 35.
    bar->reloadWithNewMenuItems_leftMargin_rightMargin_itemSize({}, 0, 0, {10, 10});
    EXPECT_EQ(xs(*bar), std::vector<double>{172.5});
    EXPECT_EQ(bar->leftMargin, 35);
}

TEST_F(KXComHorizonMenuViewTest, EvenSpacingKeepsOrReplacesItemViews) {
    auto bar = View::make<KXComHorizonMenuView>(Rect(0, 0, 300, 40));
    bar->reloadWithMenuItems_itemSize(items(3), {60, 30});
    // Even spacing uses five gaps around three items: 300 − 3 × 60 = 120, and 120 / 4 = 30, so x
    // runs 30, 120, 210.
    EXPECT_DOUBLE_EQ(bar->itemSpace(), 30);
    EXPECT_EQ(xs(*bar), (std::vector<double>{30, 120, 210}));
    auto first = bar->menuItemViews()[0];
    // The same count reuses the existing views; view type 2 hides the image view.
    bar->reloadWithMenuItems_itemSize(items(3, 2), {60, 30});
    EXPECT_EQ(bar->menuItemViews()[0], first);
    EXPECT_TRUE(first->imageView()->is_hidden());
    // A different count replaces the views, and the old ones are taken out of the bar.
    bar->reloadWithMenuItems_itemSize(items(2), {60, 30});
    EXPECT_NE(bar->menuItemViews()[0], first);
    EXPECT_FALSE(first->superview());

    // An empty list still updates the margins but keeps the two views already shown.
    bar->reloadWithMenuItems_leftMargin_rightMargin_itemSize({}, 12, 14, {60, 30});
    EXPECT_EQ(bar->leftMargin, 12);
    EXPECT_EQ(bar->menuItemViews().size(), 2u);

    // Indexes outside 0 to count − 1 give null; a valid index gives that item view's button,
    // reached through buton as it is named.
    EXPECT_FALSE(bar->viewWithIndex(-1));
    EXPECT_FALSE(bar->viewWithIndex(2));
    EXPECT_EQ(bar->viewWithIndex(1), bar->menuItemViews()[1]->buton());
}

TEST_F(KXComHorizonMenuViewTest, ATapReportsOnceAndMovesTheIndicator) {
    auto bar = View::make<KXComHorizonMenuView>(Rect(0, 100, 375, 45));
    window().add_subview(bar);
    bar->setScrollIndicatorWidth(2);
    bar->reloadWithMenuItems_itemSize(items(3, 2), {80, 30});
    std::vector<int> taps;
    bar->selectedAtIndex = [&](KXComHorizonMenuView&, int index) { taps.push_back(index); };
    auto third = bar->menuItemViews()[2];
    ASSERT_TRUE(driver().tap(third));
    settle();
    EXPECT_EQ(taps, std::vector<int>{2});
    EXPECT_EQ(bar->selectedIndex, 2);
    // Selection starts at 0, so the first tap records 0 as the last index.
    EXPECT_EQ(bar->lastIndex, 0);
    // The indicator slides to centre on the tapped item view.
    EXPECT_DOUBLE_EQ(bar->scrollIndicatorView()->center().x, third->center().x);
    // Below the button, on the taller item view, a tap reports once too.
    driver().tap_at(third->convert_to({40, 33}, nullptr));
    EXPECT_EQ(taps, (std::vector<int>{2, 2}));
}

TEST_F(KXComHorizonMenuViewTest, HighlightTypesShowTheSelection) {
    auto bar = View::make<KXComHorizonMenuView>(Rect(0, 0, 300, 40));
    auto list = items(2, 6);
    // Only the first item gets type 3 and a highlight title; since it starts selected and
    // isHighLightWhenDidSelected is on, it shows that title while item 1 keeps its own.
    list[0]->highLightType = 3;
    list[0]->highLightTitle = "已选";
    bar->isHighLightWhenDidSelected = true;
    bar->reloadWithMenuItems_itemSize(list, {60, 30});
    EXPECT_EQ(bar->menuItemViews()[0]->titleLabel()->text(), "已选");
    EXPECT_EQ(bar->menuItemViews()[1]->titleLabel()->text(), "项1");
}

TEST_F(KXComHorizonMenuViewTest, AnItemWithAHighlightTitleShowsItWhenHighlighted) {
    auto item = KXComMenuItem::itemWithTitle_imageName_highLightTitle_highLightImageName(
        "关注", "kx_red", "已关注", "kx_red");
    EXPECT_EQ(item->highLightImageName, "kx_red");
    item->highLightType = 3;
    auto view = KXComMenuItemView::menuItemViewWithMenuItem(item);
    // The factory gives a 1 × 1 frame and keeps no item, so setMenuItem must come before highLight
    // can use the highlight title.
    EXPECT_EQ(view->frame(), Rect(0, 0, 1, 1));
    EXPECT_EQ(view->menuItem(), nullptr);
    view->setMenuItem(item);
    view->highLight();
    EXPECT_EQ(view->titleLabel()->text(), "已关注");
    // nomal, as named, restores the plain title.
    view->nomal();
    EXPECT_EQ(view->titleLabel()->text(), "关注");
}

TEST_F(KXComHorizonMenuViewTest, ReloadingAnItemViewSetsWhatItIsGiven) {
    auto view = View::make<KXComMenuItemView>(Rect(0, 0, 60, 30));
    const auto red = Image::solid(Color::red());
    const auto blue = Image::solid(Color::blue());
    view->reloadWithTitle_image_index("甲", red, 3);
    EXPECT_EQ(view->index(), 3);
    EXPECT_EQ(view->titleLabel()->text(), "甲");
    EXPECT_EQ(view->imageView()->image(), red);

    // A missing title keeps the previous text, a null image keeps the previous image, and the
    // index changes only when one is passed.
    view->reloadWithTitle_image(std::nullopt, blue);
    EXPECT_EQ(view->titleLabel()->text(), "甲");
    EXPECT_EQ(view->imageView()->image(), blue);
    view->reloadWithTitle_image("乙", nullptr);
    EXPECT_EQ(view->titleLabel()->text(), "乙");
    EXPECT_EQ(view->imageView()->image(), blue);
    EXPECT_EQ(view->index(), 3);
}

TEST_F(KXComHorizonMenuViewTest, AddTileBorderIsDashedOnlyWhenAsked) {
    auto tile = View::make<KXComActionPickerAddView>(Rect(0, 0, 40, 40));
    // Draws once solid and once dashed onto a fresh 40 × 40 surface at scale 1.
    for (bool dashed : {false, true}) {
        tile->setIsDashWithBorder(dashed);
        ImageSurface surface({40, 40}, 1);
        tile->draw(surface.painter());
        // x 6 lies in the first gap of a 4-on, 4-off dash along the top edge.
        EXPECT_EQ(surface.pixel(6, 0).a > 0, !dashed) << dashed;
        // x 2 falls inside the first dash segment, so it is drawn in both cases.
        EXPECT_GT(surface.pixel(2, 0).a, 0);
        EXPECT_GT(surface.pixel(20, 20).a, 0);  // the plus
    }
}

}  // namespace
}  // namespace lx::test
