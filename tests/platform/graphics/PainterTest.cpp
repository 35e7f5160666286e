/*
 * Exercises Painter on ImageSurfaces sized in points at a pixel scale, reading pixels back to
 * check the results. Two tests hold shortcut paths to be byte-identical with plain ones: filling a
 * rounded rect around rects an opaque cover repaints later, and drawing a text block without clips
 * that hold it whole; both compare whole surfaces with same_pixels. The rest check the
 * point-to-pixel scale, shape fills, clips and their removal by restore, rounded clips that reduce
 * to rectangles, translation, opacity layers, dashed strokes, text alignment and clipping, and
 * that snapshots ignore later drawing.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/TextBlock.h"
#include "platform/graphics/TextLayout.h"
#include "tests/support/SamePixels.h"

namespace lx {
namespace {

// Compares each channel within a tolerance, since antialiasing and colour rounding make exact
// equality brittle.
void expect_near(Color actual, Color expected, double tolerance = 0.02) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Whether any pixel inside the rect (in points) differs from the colour.
bool has_ink(const ImageSurface& surface, const Rect& rect, Color background) {
    // The rect is in points; scaling and truncating gives the pixel range, e.g. {62, 0, 98, 70} at
    // scale 2 scans x 124..319 and y 0..139.
    for (int y = int(rect.min_y() * surface.scale()); y < int(rect.max_y() * surface.scale()); ++y)
        for (int x = int(rect.min_x() * surface.scale()); x < int(rect.max_x() * surface.scale());
             ++x)
            if (!(surface.pixel(x, y) == background))
                return true;
    return false;
}

using lx::test::same_pixels;

// A fill that leaves out what an opaque fill paints later must end as filling everything
// would, to the byte, whatever the fractions of its rects, its corners and the clip; and it
// leaves out something whenever whole pixels of the cover show through a clip of whole pixels.
TEST(PainterTest, FillAroundACoverEndsAsAFullFill) {
    // covered lists the rects an opaque fill repaints inside the rounded rect; clip runs before
    // either fill; leaves_a_hole says whether the around-fill must really skip something.
    struct Case {
        const char* name;
        Rect rect;
        double radius;
        std::vector<Rect> covered;
        std::function<void(Painter&)> clip;
        bool leaves_a_hole;
    };
    const auto none = [](Painter&) {};
    const Case cases[] = {
        {"fractional rects", {0.25, 0.3, 80.5, 60.7}, 0, {{10.3, 10.2, 50.2, 30.6}}, none, true},
        {"round corners, covered whole",
         {0.25, 0.3, 80.5, 60.7},
         12,
         {{0.25, 0.3, 80.5, 60.7}},
         none,
         true},
        {"tall round rect", {10.4, 0.1, 30.3, 70.2}, 9, {{0, 0, 100, 100}}, none, true},
        {"cover past the rect", {20.2, 20.2, 40, 40}, 0, {{0, 30.1, 100, 10.3}}, none, true},
        {"rows side by side",
         {0, 0.3, 100, 79},
         0,
         {{0, 10.721, 100, 20.5}, {0, 31.221, 100, 20.5}, {5.5, 52, 90, 20}},
         none,
         true},
        {"clip of whole pixels",
         {0, 0, 100, 80},
         0,
         {{0, 0, 100, 80}},
         [](Painter& p) {
             // After the 0.3, 0.45 translation this clip spans points 6..66 across and 5..45.5
             // down, pixels 12..132 and 10..91 at scale 2, all whole, so the cover's pixels inside
             // it can be left out.
             p.clip_rect({5.7, 4.55, 60, 40.5});
         },
         true},
        {"clip at a fraction",
         {0, 0, 100, 80},
         0,
         {{0, 0, 100, 80}},
         [](Painter& p) {
             // Shifted, this clip starts at 5.6, 5.55 points, 11.2 and 11.1 pixels, so its edges
             // cut through pixels and nothing is expected to be left out.
             p.clip_rect({5.3, 5.1, 60.2, 40.7});
         },
         false},
        {"round clip",
         {0, 0, 100, 80},
         0,
         {{0, 0, 100, 80}},
         [](Painter& p) {
             // Its rounded corners cover only parts of pixels, so no hole is expected here either.
             p.clip_rounded_rect({5, 5, 60, 40}, 10);
         },
         false},
    };
    // The fill is translucent, so a pixel it paints twice or misses shows; the cover is opaque, so
    // whatever lies under it is hidden.
    const Color fill = Color::rgb(0, 0, 1, 0.6);
    const Color cover = Color::red();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // around picks fill_rounded_rect_around over the plain fill; covering paints the cover
        // afterwards. The fractional translation keeps most point edges off pixel edges.
        auto draw = [&](ImageSurface& surface, bool around, bool covering) {
            Painter& p = surface.painter();
            p.fill_rect({0, 0, 100, 80}, Color::green());
            p.save();
            p.translate(0.3, 0.45);
            c.clip(p);
            if (around)
                p.fill_rounded_rect_around(c.rect, c.radius, c.covered, fill);
            else
                p.fill_rounded_rect(c.rect, c.radius, fill);
            if (covering) {
                p.save();
                // The cover is clipped to the rounded rect so it repaints only what the fill
                // reached, as the cover past the rect case needs.
                p.clip_rounded_rect(c.rect, c.radius);
                for (const Rect& rect : c.covered)
                    p.fill_rect(rect, cover);
                p.restore();
            }
            p.restore();
        };
        // At scale 2 each surface is 200 x 160 pixels.
        ImageSurface full({100, 80}, 2), around({100, 80}, 2), uncovered({100, 80}, 2);
        draw(full, false, true);
        draw(around, true, true);
        // With the cover painted, leaving its area out must not change a single byte.
        EXPECT_TRUE(same_pixels(full, around));

        // Without the cover, what was left out shows the green below.
        draw(uncovered, true, false);
        ImageSurface filled({100, 80}, 2);
        draw(filled, false, false);
        // Without the cover, a difference from the plain fill shows that something was skipped,
        // and it must match leaves_a_hole.
        EXPECT_EQ(!same_pixels(uncovered, filled), c.leaves_a_hole);
    }
}

// Text the clips hold whole is drawn without them, which must come out as clipped text does,
// to the byte; text that reaches a clip's edge is still cut there.
TEST(PainterTest, TextDrawsAsClippedTextWhereverItLies) {
    struct Case {
        const char* name;
        Rect text;
        LineBreakMode mode;
        // Checked against clip_holds_whole before drawing, so the cases cover both the unclipped
        // path and the clipped one.
        bool inside;  // whether the painter's clips hold its ink whole
    };
    const Case cases[] = {
        {"inside a round clip", {20.3, 20.7, 120, 30}, LineBreakMode::WordWrap, true},
        {"across the clip's edge", {-10.3, 5.2, 200, 30}, LineBreakMode::WordWrap, false},
        {"over its own rect", {20.3, 20.7, 40, 30}, LineBreakMode::Clip, true},
    };
    const Font font = Font::system(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In Clip mode the container gets width 0 rather than the rect's width, and the reference
        // drawing clips to c.text instead.
        const TextContainer container{c.mode == LineBreakMode::Clip ? 0 : c.text.width(), 1, 0,
                                      c.mode, TextAlignment::Left};
        const TextBlock block("灵犀王者荣耀gy", font, nullptr, container);
        ImageSurface drawn({160, 70}, 2), clipped({160, 70}, 2);
        // Both surfaces get the same background, fractional translation and two nested clips, so
        // only the way the text is drawn differs.
        auto prepare = [](Painter& p) {
            p.fill_rect({0, 0, 160, 70}, Color::white());
            p.translate(0.3, 0.45);
            p.clip_rect({0.2, 0.1, 150.5, 60.3});
            p.clip_rounded_rect({0, 0, 150, 60}, 8);
        };
        prepare(drawn.painter());
        // The block's ink rect is moved to where the text is drawn before asking whether both
        // clips contain it entirely.
        EXPECT_EQ(
            drawn.painter().clip_holds_whole(block.ink_rect().translated(c.text.x(), c.text.y())),
            c.inside);
        drawn.painter().draw_text_block(block, c.text, c.mode, Color::black());
        prepare(clipped.painter());
        // The reference bypasses Painter and draws the block straight on the cairo context, under
        // prepare's clips plus, in Clip mode, the text rect.
        cairo_t* cr = clipped.painter().context();
        if (c.mode == LineBreakMode::Clip) {
            cairo_rectangle(cr, c.text.x(), c.text.y(), c.text.width(), c.text.height());
            cairo_clip(cr);
        }
        block.draw(cr, c.text.origin, Color::black());
        // Some ink must show, or same_pixels would pass on two blank surfaces.
        EXPECT_TRUE(has_ink(drawn, {0, 0, 160, 70}, Color::white()));
        EXPECT_TRUE(same_pixels(drawn, clipped));
        if (c.mode == LineBreakMode::Clip) {
            // The text rect ends at 20.3 + 40 + 0.3 = 60.6 points, so nothing may show from 62 on.
            EXPECT_FALSE(has_ink(drawn, {62, 0, 98, 70}, Color::white()));
        }
    }

    // The clip goes with the state it was set in.
    ImageSurface surface({100, 100}, 2);
    Painter& p = surface.painter();
    // With no clip set, any rect is held whole, even one reaching past the surface.
    EXPECT_TRUE(p.clip_holds_whole({-50, -50, 500, 500}));
    p.save();
    p.clip_rect({10, 10, 50, 50});
    EXPECT_TRUE(p.clip_holds_whole({20, 20, 30, 30}));
    // This rect starts at x 5, left of the clip's edge at 10.
    EXPECT_FALSE(p.clip_holds_whole({5, 20, 30, 30}));
    p.restore();
    EXPECT_TRUE(p.clip_holds_whole({5, 20, 30, 30}));
}

TEST(PainterTest, SurfaceIsInPointsAtItsScale) {
    ImageSurface surface({375, 667}, 2);
    EXPECT_EQ(surface.pixel_width(), 750);
    EXPECT_EQ(surface.pixel_height(), 1334);
    EXPECT_TRUE(surface.color_at({10, 10}).is_clear());
    // Half a point at scale 2 is exactly one pixel, so pixel (20, 20) is filled and (21, 21) is
    // not.
    surface.painter().fill_rect({10, 10, 0.5, 0.5}, Color::red());
    expect_near(surface.pixel(20, 20), Color::red());
    EXPECT_TRUE(surface.pixel(21, 21).is_clear());
}

TEST(PainterTest, FillsShapesWithTheirColour) {
    ImageSurface surface({100, 100}, 2);
    Painter& p = surface.painter();
    p.fill_rect({0, 0, 50, 50}, Color::rgb255(204, 84, 40));
    p.fill_rounded_rect({50, 0, 50, 50}, 10, Color::blue());
    p.fill_ellipse({0, 50, 50, 50}, Color::green());
    expect_near(surface.color_at({25, 25}), Color::rgb255(204, 84, 40));
    expect_near(surface.color_at({75, 25}), Color::blue());
    EXPECT_TRUE(surface.color_at({51, 1}).is_clear());  // outside the rounded corner
    expect_near(surface.color_at({25, 75}), Color::green());
    EXPECT_TRUE(surface.color_at({2, 52}).is_clear());  // outside the ellipse
}

TEST(PainterTest, ClipKeepsTheOutsideUntouched) {
    ImageSurface surface({100, 100}, 2);
    Painter& p = surface.painter();
    p.fill_rect({0, 0, 100, 100}, Color::white());
    p.save();
    // Radius 30 on a 60 x 60 rect makes the clip a circle.
    p.clip_rounded_rect({20, 20, 60, 60}, 30);
    p.fill_rect({0, 0, 100, 100}, Color::red());
    p.restore();
    expect_near(surface.color_at({50, 50}), Color::red());
    expect_near(surface.color_at({10, 50}), Color::white());
    expect_near(surface.color_at({22, 22}), Color::white());  // cut off by the round corner
    // After restore the clip is gone.
    p.fill_rect({0, 0, 5, 5}, Color::blue());
    expect_near(surface.color_at({2, 2}), Color::blue());
}

// A rounded clip whose corners lie outside the current clip is kept as whole pixels: text
// drawn in the middle of a tall card is not composited through a mask.
TEST(PainterTest, RoundedClipWithItsCornersOffScreenIsAPlainRect) {
    ImageSurface surface({100, 100}, 2);
    Painter& p = surface.painter();
    auto clip_is_rects = [&] {
        // cairo_copy_clip_rectangle_list succeeds only when the current clip can be expressed as
        // rectangles, so its status tells whether the rounded clip became a plain rect.
        cairo_rectangle_list_t* rects = cairo_copy_clip_rectangle_list(p.context());
        const bool whole_pixels = rects->status == CAIRO_STATUS_SUCCESS;
        cairo_rectangle_list_destroy(rects);
        return whole_pixels;
    };
    p.save();
    p.clip_rect({0, 30, 100, 40});
    // Its corners lie within y 0.25..5.25 and 595.25..600.25, all outside the band 30..70, so
    // within that band only its straight sides matter.
    p.clip_rounded_rect({10, 0.25, 80, 600}, 5);
    EXPECT_TRUE(clip_is_rects());
    p.fill_rect({0, 0, 100, 100}, Color::red());
    p.restore();
    expect_near(surface.color_at({50, 50}), Color::red());
    expect_near(surface.color_at({5, 50}), Color::clear());

    p.save();
    // This band reaches y 0, so the top corners fall inside it and the clip cannot stay
    // rectangular.
    p.clip_rect({0, 0, 100, 40});
    p.clip_rounded_rect({10, 0.25, 80, 600}, 5);
    EXPECT_FALSE(clip_is_rects());
    p.fill_rect({0, 0, 100, 100}, Color::blue());
    p.restore();
    expect_near(surface.color_at({10.5, 0.75}), Color::clear());  // cut off by the round corner
}

TEST(PainterTest, TranslateMovesLaterDrawing) {
    ImageSurface surface({100, 100}, 1);
    Painter& p = surface.painter();
    p.save();
    p.translate(40, 30);
    p.fill_rect({0, 0, 10, 10}, Color::black());
    p.restore();
    // Drawn after restore, this fill is no longer shifted and lands at the origin.
    p.fill_rect({0, 0, 5, 5}, Color::red());
    expect_near(surface.color_at({45, 35}), Color::black());
    EXPECT_TRUE(surface.color_at({5, 5}).is_clear());
    expect_near(surface.color_at({2, 2}), Color::red());
}

TEST(PainterTest, AlphaLayerBlendsAsOne) {
    ImageSurface surface({40, 20}, 1);
    Painter& p = surface.painter();
    p.fill_rect({0, 0, 40, 20}, Color::white());
    // The layer gathers both fills and composites them once at 0.5, so the overlap at x 20 must
    // read as the single fills at 5 and 35 do.
    p.begin_layer(0.5);
    // Two overlapping opaque fills: inside a layer the overlap is not darker than the rest.
    p.fill_rect({0, 0, 30, 20}, Color::black());
    p.fill_rect({10, 0, 30, 20}, Color::black());
    p.end_layer();
    expect_near(surface.color_at({5, 10}), Color::white(0.5));
    expect_near(surface.color_at({20, 10}), Color::white(0.5));
    expect_near(surface.color_at({35, 10}), Color::white(0.5));
    // An unmatched end does nothing.
    p.end_layer();
}

TEST(PainterTest, StrokesAndDashedLines) {
    ImageSurface surface({100, 40}, 1);
    Painter& p = surface.painter();
    // A 1-wide line centred on y 10.5 covers pixel row 10 exactly; dashes of 10 on and 10 off
    // paint x 0..10 and 20..30, so 5 and 25 are black and 15 is clear.
    p.draw_line({0, 10.5}, {100, 10.5}, Color::black(), 1, {10, 10});
    expect_near(surface.color_at({5, 10}), Color::black());
    EXPECT_TRUE(surface.color_at({15, 10}).is_clear());
    expect_near(surface.color_at({25, 10}), Color::black());
    p.draw_line({0, 20.5}, {100, 20.5}, Color::red());
    expect_near(surface.color_at({15, 20}), Color::red());

    // Half-point offsets put the 1-wide stroke on whole pixels, so column 60 is blue while the
    // middle at 75 stays unfilled.
    p.stroke_rect({60.5, 25.5, 30, 10}, Color::blue());
    expect_near(surface.color_at({60, 30}), Color::blue());
    EXPECT_TRUE(surface.color_at({75, 30}).is_clear());
}

TEST(PainterTest, TextStaysInItsRectAndFollowsAlignment) {
    Font font = Font::system(15);
    ImageSurface surface({200, 60}, 2);
    Painter& p = surface.painter();
    Size size = TextLayout::measure_line("灵犀宝", font);
    p.draw_text("灵犀宝", {0, 0, 200, 30}, font, Color::black(), TextAlignment::Right);
    EXPECT_TRUE(has_ink(surface, {200 - size.width, 0, size.width, size.height}, Color::clear()));
    // Right alignment leaves no ink left of 200 minus the measured width, checked with a 1-point
    // margin.
    EXPECT_FALSE(has_ink(surface, {0, 0, 200 - size.width - 1, 30}, Color::clear()));

    // Clipped text never paints outside its rect.
    p.draw_text("王者荣耀王者荣耀王者荣耀", {0, 30, 50, 30}, font, Color::red(),
                TextAlignment::Left, LineBreakMode::Clip, 1);
    EXPECT_TRUE(has_ink(surface, {0, 30, 50, 30}, Color::clear()));
    EXPECT_FALSE(has_ink(surface, {50, 30, 150, 30}, Color::clear()));
}

TEST(PainterTest, SnapshotDoesNotChangeWithLaterDrawing) {
    ImageSurface surface({10, 10}, 2);
    surface.painter().fill_rect({0, 0, 10, 10}, Color::red());
    // image() takes a snapshot; the blue fill after it must not reach the snapshot, checked by
    // drawing it on a new surface.
    ImageRef before = surface.image();
    surface.painter().fill_rect({0, 0, 10, 10}, Color::blue());
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size(), (Size{10, 10}));
    EXPECT_EQ(before->scale(), 2);
    ImageSurface copy({10, 10}, 2);
    copy.painter().draw_image(*before, {0, 0, 10, 10});
    expect_near(copy.color_at({5, 5}), Color::red());
}

}  // namespace
}  // namespace lx
