/*
 * Checks where an added-image tile places itself for a grid index, four to a row, and that its tag
 * is the index plus 99. Both the static rect function and the setter on a live tile are checked,
 * as is a delete badge that is built once and reused.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComActionDeleteView.h"
#include "community/editors/KXComAddedImageCellView.h"
#include "platform/ui/View.h"

namespace lx::test {
namespace {

TEST(KXComAddedImageCellViewTest, PlacesItselfFourARowAndTagsItsIndex) {
    struct Case {
        unsigned long index;
        float pad;
        double width;
        Rect frame;
    };
    // The expected frames encode x = pad + column × (width + pad) and y = 5 + row × (width + 5),
    // with column = index % 4 and row = index / 4. For index 9, pad 10, width 60: column 1 gives x
    // = 10 + 70 = 80, and row 2 gives y = 5 + 2 × 65 = 135.
    const Case cases[] = {
        {0, 5, 73.75, Rect(5, 5, 73.75, 73.75)},
        {3, 5, 73.75, Rect(5 + 3 * 78.75, 5, 73.75, 73.75)},
        // The fifth tile opens the second row, one width and 5 lower.
        {4, 5, 73.75, Rect(5, 73.75 + 10, 73.75, 73.75)},
        {9, 10, 60, Rect(10 + 70, 2 * 65 + 5, 60, 60)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            KXComAddedImageCellView::getRectForIndex_cellPad_imageWidth(c.index, c.pad, c.width),
            c.frame)
            << c.index;
        auto tile = View::make<KXComAddedImageCellView>(Image::solid(Color::red()));
        tile->setIndex_cellPad_imageWidth(c.index, c.pad, c.width);
        EXPECT_EQ(tile->frame(), c.frame) << c.index;
        // The tag is the index plus 99, e.g. index 4 is tagged 103.
        EXPECT_EQ(tile->tag(), static_cast<int>(c.index) + 99);
    }

    // The short form is 73.75 wide; the badge sits in the top right corner, made once.
    auto tile = View::make<KXComAddedImageCellView>(Image::solid(Color::red()));
    // Index 5 is column 1 and row 1: x = 5 + 78.75 and y = 5 + 78.75.
    tile->setIndex_cellPad(5, 5);
    EXPECT_EQ(tile->frame(), Rect(5 + 78.75, 73.75 + 10, 73.75, 73.75));
    ASSERT_TRUE(tile->deleteView());
    // The badge is 24 square, flush with the tile's right edge at x = 73.75 - 24.
    EXPECT_EQ(tile->deleteView()->frame(), Rect(73.75 - 24, 0, 24, 24));
    auto badge = tile->deleteView();
    tile->setIndex_cellPad(6, 5);
    // Repositioning to index 6 keeps the same badge object and retags the tile as 6 + 99.
    EXPECT_EQ(tile->deleteView(), badge);
    EXPECT_EQ(tile->tag(), 105);
}

}  // namespace
}  // namespace lx::test
