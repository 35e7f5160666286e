/*
 * Checks that WPriceStrip keeps its subviews when set_price gets an equal price at an unchanged
 * width, and rebuilds them when either changes. From the assertions, a two-entry price yields five
 * subviews and a one-entry price two.
 */
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "datascreens/WPriceStrip.h"
#include "tests/datascreens/DataScreenTest.h"

using nlohmann::json;

class WPriceStripTest : public DataScreenTest {};

// Rows are refilled on every reuse while a list scrolls: the same price must not cost new views.
TEST_F(WPriceStripTest, BuildsItsViewsOnlyWhenThePriceOrWidthChanges) {
    auto strip = lx::View::make<WPriceStrip>(lx::Rect(0, 0, 88, 15));
    const json pair = {{"gold", "13888"}, {"points", "588"}};
    strip->set_price(pair);
    const auto first = strip->subviews();
    ASSERT_EQ(first.size(), 5u);

    // Same price, same width: the very same view objects.
    strip->set_price(pair);
    EXPECT_EQ(strip->subviews(), first);

    strip->set_price({{"diamond", "1288"}});
    EXPECT_EQ(strip->subviews().size(), 2u);

    strip->set_price(pair);
    const auto again = strip->subviews();
    // Widening the frame alone makes the next equal price build new views. At width 120 the third
    // subview starts at x 60.
    strip->set_frame(lx::Rect(0, 0, 120, 15));
    strip->set_price(pair);
    ASSERT_EQ(strip->subviews().size(), 5u);
    EXPECT_NE(strip->subviews(), again);
    EXPECT_EQ(strip->subviews()[2]->frame().x(), 60);
}
