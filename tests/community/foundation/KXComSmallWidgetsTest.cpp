/*
 * Tests small community widgets in the KXComUiTest window with its driver. For the grid row cell,
 * it checks line counts, index ranges, item layout, and how surplus items are hidden. It also
 * covers the segmented control's title styling and selection, and the search bar's drawing and
 * keyboard dismissal. A grid row lays out items only after an item count and item size are
 * registered.
 */
#include "community/foundation/KXComGridTableViewCell.h"
#include "community/foundation/KXComGridTableViewCellOne.h"
#include "community/foundation/KXComSearchBar.h"
#include "community/foundation/KXComSegmentedControl.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/TextField.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComSmallWidgetsTest = KXComUiTest;
using Grid = KXComGridTableViewCell;

// The line count is the item count divided by the items per line, rounded up, so 5 items at 4 a
// line need 2 lines; 0 per line gives 0 lines instead of dividing.
TEST_F(KXComSmallWidgetsTest, GridLinesAndRanges) {
    const std::tuple<size_t, size_t, size_t> lines[] = {
        {0, 4, 0}, {4, 4, 1}, {5, 4, 2}, {10, 4, 3}, {10, 0, 0}};
    for (const auto& [all, per, count] : lines)
        EXPECT_EQ(Grid::getGridTableLineNumber_countOfOneLine(all, per), count)
            << all << "/" << per;

    const std::tuple<size_t, size_t, size_t, Grid::Range> ranges[] = {
        {2, 10, 4, {8, 2}},  {1, 8, 4, {4, 4}},
        {0, 3, 4, {0, 3}},   {3, 10, 4, {10, 0}},  // past the data: empty, no underflow
        {0, 10, 0, {10, 0}},                       // no items a line: no division
    };
    for (const auto& [line, all, per, range] : ranges) {
        EXPECT_EQ(Grid::getGridTableRangeForIndex_allCount_countOfOneLine(line, all, per), range)
            << line << " " << all << " " << per;
    }
}

class TappedGrid : public KXComGridTableViewCell {
public:
    // Records each tapped item's data as an int, so the test can see which value a tap delivered.
    void handleTap(const std::any& data) override { taps.push_back(std::any_cast<int>(data)); }
    std::vector<int> taps;
};

TEST_F(KXComSmallWidgetsTest, GridRowsHideSurplusItemsAndSpacePerRow) {
    auto row = View::make<TappedGrid>();
    row->set_frame({0, 100, 375, 80});
    window().add_subview(row);
    // Before any classes are registered there is no layout, so every index gives an empty rect.
    EXPECT_EQ(row->getRectForIndex(0), Rect());
    row->registerCellClasser_CellOneViewClasser(
        {4, 80},
        {{60, 60}, [](Rect frame) { return View::make<KXComGridTableViewCellOne>(frame); }});
    // (375 - 240) / 5 = 27 gaps, 10 from the top.
    EXPECT_EQ(row->getRectForIndex(1), Rect(114, 10, 60, 60));

    row->reloadWithDataArray({1, 2, 3, 4});
    // Reloading with fewer items hides the surplus views from the earlier load rather than
    // removing them; item 1 now carries 6, the second new value.
    row->reloadWithDataArray({5, 6});
    ASSERT_TRUE(row->itemViewAt(3));
    EXPECT_TRUE(row->itemViewAt(3)->is_hidden());
    EXPECT_FALSE(row->itemViewAt(1)->is_hidden());
    // A hidden item takes no taps.
    EXPECT_FALSE(driver().tap(row->itemViewAt(3)));
    ASSERT_TRUE(driver().tap(row->itemViewAt(1)));
    EXPECT_EQ(row->taps, std::vector<int>{6});

    // A narrower row works out its own gaps.
    auto narrow = View::make<TappedGrid>();
    narrow->set_frame({0, 0, 320, 80});
    narrow->registerCellClasser_CellOneViewClasser(
        {4, 80},
        {{60, 60}, [](Rect frame) { return View::make<KXComGridTableViewCellOne>(frame); }});
    // (320 - 240) / 5 = 16, so index 1 sits at 16 + 60 + 16 = 92.
    EXPECT_EQ(narrow->getRectForIndex(1), Rect(92, 10, 60, 60));
}

TEST_F(KXComSmallWidgetsTest, SegmentedControlTitles) {
    auto plain = View::make<KXComSegmentedControl>(std::vector<std::string>{"最新", "最热"},
                                                   Rect(0, 0, 200, 30));
    EXPECT_EQ(plain->selected_segment_index(), 0);
    EXPECT_EQ(plain->title_text_attributes(ControlStateNormal),
              SegmentedControl::TitleAttributes{});
    // Before any styling, the selected title is white and the others use the tint colour.
    EXPECT_EQ(plain->title_color(0), Color::white());
    EXPECT_EQ(plain->title_color(1), plain->tint_color());

    plain->setfont_titleColor_selectedColor(Font::system(16), Color::gray(), Color::red());
    EXPECT_EQ(plain->title_color(0), Color::red());
    EXPECT_EQ(plain->title_color(1), Color::gray());
    EXPECT_EQ(plain->title_font(1), Font::system(16));

    window().add_subview(plain);
    int changes = 0;
    plain->add_action(ControlEventValueChanged, [&](Control&) { ++changes; });
    // With two segments across 200 points, x = 150 falls in the second, so selection moves to 1
    // and one value-changed action fires.
    driver().tap_at({150, 15});
    EXPECT_EQ(plain->selected_segment_index(), 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(KXComSmallWidgetsTest, SearchBarDrawsNoBarOfItsOwn) {
    auto bar = View::make<KXComSearchBar>(Rect(0, 0, 40, 44));
    ImageSurface plain({40, 44}, 1);
    bar->draw(plain.painter());
    // With no background image the bar draws nothing of its own, so the corner pixel stays
    // transparent.
    EXPECT_EQ(plain.pixel(2, 2).a, 0);
    bar->setBgImage(Image::solid(Color::red()));
    ImageSurface with_image({40, 44}, 1);
    bar->draw(with_image.painter());
    EXPECT_EQ(with_image.pixel(2, 2), Color::red());

    window().add_subview(bar);
    ASSERT_TRUE(bar->text_field()->become_first_responder());
    // hidenKeyBoard ends editing in the bar's text field, which was first responder.
    bar->hidenKeyBoard();
    EXPECT_FALSE(bar->text_field()->is_editing());
}

}  // namespace
}  // namespace lx::test
