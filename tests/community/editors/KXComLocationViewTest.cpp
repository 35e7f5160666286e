/*
 * Checks how a location row lays out and colours its label for no place, an empty place and a
 * named place, and that a tap runs locationBlock and shows locationbackgroudColor.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComLocationView.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComLocationViewTest = KXComUiTest;

TEST_F(KXComLocationViewTest, ShowsThePlaceOrThePromptAndRunsItsBlock) {
    auto row = View::make<KXComLocationView>(Rect(0, 100, 320, 45));
    window().add_subview(row);
    row->relayoutChildControlsWithLocation(std::nullopt);
    EXPECT_EQ(row->label()->text(), "地理位置");
    EXPECT_EQ(row->label()->text_color(), KXComTools::colorWithHexString("#b5b5b5"));
    // An empty string is not the missing case: the prompt goes, yet the text stays grey; only a
    // non-empty name turns it blue.
    row->relayoutChildControlsWithLocation("");
    EXPECT_EQ(row->label()->text(), "");
    EXPECT_EQ(row->label()->text_color(), KXComTools::colorWithHexString("#b5b5b5"));
    row->relayoutChildControlsWithLocation("王府井");
    EXPECT_EQ(row->label()->text_color(), KXComTools::colorWithHexString("#008bea"));
    // On a 320-point row the arrow stands at 296 and the label runs from 37 for 259 points.
    EXPECT_EQ(row->indicatorView()->frame().x(), 296);
    EXPECT_EQ(row->label()->frame(), Rect(37, 0, 259, 45));

    int taps = 0;
    row->locationBlock = [&] { ++taps; };
    // Set before the tap; after the tap the row's background is this colour.
    row->locationbackgroudColor = Color::red();
    ASSERT_TRUE(driver().tap(row));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(row->background_color(), Color::red());
}

}  // namespace
}  // namespace lx::test
