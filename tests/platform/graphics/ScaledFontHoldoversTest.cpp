#include <gtest/gtest.h>

#include "platform/graphics/ScaledFontHoldovers.h"
#include "tests/support/ReleasedScaledFont.h"

namespace lx {
namespace {

// A released font stays among cairo's holdovers; as many pushes as cairo keeps holdovers push
// it out, one fewer does not, however many holdovers there were before.
TEST(ScaledFontHoldoversTest, AsManyPushesAsHoldoversFreeAFontReleasedBefore) {
    static bool freed[3] = {};
    for (bool& font : freed) {
        test::release_scaled_font(font);
        EXPECT_FALSE(font);
        ScaledFontHoldovers::push_out(ScaledFontHoldovers::kCount - 1);
        EXPECT_FALSE(font);
        ScaledFontHoldovers::push_out(1);
        EXPECT_TRUE(font);
    }
}

}  // namespace
}  // namespace lx
