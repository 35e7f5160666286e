#include <gtest/gtest.h>

#include "community/foundation/KXComTableViewCell.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

class KXComTableViewCellTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        cell = View::make<KXComTableViewCell>();
        cell->set_frame(Rect(0, 100, 200, 40));
        cell->setCustomLeftEdge(20);
        cell->setCustomSpace(2);
        window().add_subview(cell);
    }

    Color drawn_at(Point point) {
        ImageSurface surface(cell->bounds().size, 2);
        ViewRenderer::render_into(*cell, surface);
        return surface.color_at(point);
    }

    std::shared_ptr<KXComTableViewCell> cell;
};

// The strip runs from the left edge setting to the right edge along the bottom; a new colour
// is stored, marks the strip for the next redraw and is what the strip is drawn in.
TEST_F(KXComTableViewCellTest, TheStripTakesItsNewColourAtTheNextRedraw) {
    EXPECT_EQ(cell->customSpaceColor(), KXComTools::colorWithHexString("#F5F6FA"));
    EXPECT_EQ(cell->spaceRect(), Rect(20, 38, 180, 2));
    EXPECT_EQ(drawn_at({100, 39}), KXComTools::colorWithHexString("#F5F6FA"));

    const Color red = Color::rgb255(255, 0, 0);
    window().clear_needs_redraw();
    cell->setCustomSpaceColor(red);
    EXPECT_EQ(cell->customSpaceColor(), red);
    EXPECT_TRUE(window().dirty_rect().contains(Point(100, 139)));
    EXPECT_EQ(drawn_at({100, 39}), red);
    // Left of the edge and above the strip nothing is drawn.
    EXPECT_NE(drawn_at({10, 39}), red);
    EXPECT_NE(drawn_at({100, 35}), red);
}

}  // namespace
}  // namespace lx::test
