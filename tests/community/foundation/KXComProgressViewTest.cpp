/*
 * Tests for the circular progress meter, using a helper that renders the meter alone and samples
 * its ring at a chosen angle. One test steps the progress through several values and checks the
 * percent text and which side of the ring is lit. The other checks that the arc and track colour
 * setters ask for a redraw and show up where expected, while the view's own background stays
 * clear.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "community/foundation/KXComProgressView.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace {

// The colour of the ring's line at an angle (0 at the top, clockwise) on a dark ground.
lx::Color ring_at(KXComProgressView& meter, double degrees) {
    auto root = lx::View::make(lx::Rect(0, 0, 37, 37));
    root->set_background_color(lx::Color::black());
    root->add_subview(meter.shared_from_this());
    lx::ImageSurface surface({37, 37}, 2);
    lx::ViewRenderer::render_into(*root, surface);
    // The meter is detached after rendering so callers can attach it elsewhere again.
    meter.remove_from_superview();
    // Sampling on the stroke's centre line keeps the point inside the line whatever its width.
    const double radius = (37 - KXComProgressView::kLineWidth) / 2;
    // Shifting by −90° puts 0 at the top, and with y growing downward, increasing degrees run
    // clockwise. For example, 90 gives the point right of centre.
    const double angle = (degrees - 90) * 3.14159265358979 / 180;
    return surface.color_at(
        lx::Point{18.5 + radius * std::cos(angle), 18.5 + radius * std::sin(angle)});
}

TEST(KXComProgressViewTest, TheArcFillsClockwiseFromTheTopAndTheTextCutsTowardsZero) {
    auto meter = lx::View::make<KXComProgressView>(lx::Color::white());
    EXPECT_EQ(meter->frame(), lx::Rect(0, 0, 37, 37));
    // The track takes the given colour at 10% alpha, while the view's own background stays clear.
    EXPECT_EQ(meter->backgroundColor(), lx::Color::white().with_alpha(0.1));
    EXPECT_TRUE(meter->background_color().is_clear());
    struct Case {
        float progress;
        const char* text;
        bool right_lit;  // at 3 o'clock
        bool left_lit;   // at 9 o'clock
    };
    for (const Case& c : {Case{0, "0%", false, false}, Case{0.5f, "50%", true, false},
                          Case{0.999f, "99%", true, true}, Case{1, "100%", true, true}}) {
        meter->setProgress(c.progress);
        EXPECT_EQ(meter->percentText(), c.text);
        // On the black ground, the white arc's red channel is high, but the faint track's is low.
        EXPECT_EQ(ring_at(*meter, 90).r > 0.5, c.right_lit) << c.progress;
        EXPECT_EQ(ring_at(*meter, 270).r > 0.5, c.left_lit) << c.progress;
    }
}

TEST(KXComProgressViewTest, ColourSettersRedrawTheArcAndTheTrack) {
    auto window = lx::View::make<lx::Window>(lx::Rect(0, 0, 100, 100));
    auto meter = lx::View::make<KXComProgressView>(lx::Color::white());
    meter->setProgress(0.5f);
    struct Case {
        const char* name;
        void (KXComProgressView::*set)(lx::Color);
        lx::Color (KXComProgressView::*get)() const;
        double degrees;  // where the colour shows: the loaded arc or the bare track
    };
    const lx::Color green = lx::Color::rgb255(0, 200, 0);
    for (const Case& c :
         {Case{"arc", &KXComProgressView::setProgressColor, &KXComProgressView::progressColor, 90},
          Case{"track", &KXComProgressView::setBackgroundColor, &KXComProgressView::backgroundColor,
               270}}) {
        SCOPED_TRACE(c.name);
        // The meter is re-added on each pass because the render helper detaches it.
        window->add_subview(meter);
        window->clear_needs_redraw();
        (meter.get()->*c.set)(green);
        EXPECT_TRUE(window->needs_redraw());
        EXPECT_EQ((meter.get()->*c.get)(), green);
        const lx::Color drawn = ring_at(*meter, c.degrees);
        EXPECT_GT(drawn.g, 0.6);
        // High green with low red shows the new colour replaced the white, not just tinted it.
        EXPECT_LT(drawn.r, 0.2);
    }
    // The view's own background stays clear.
    EXPECT_TRUE(meter->background_color().is_clear());
}

}  // namespace
