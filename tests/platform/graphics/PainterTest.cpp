#include <gtest/gtest.h>

#include <cairo.h>

#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/TextLayout.h"

namespace lx {
namespace {

void expect_near(Color actual, Color expected, double tolerance = 0.02) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Whether any pixel inside the rect (in points) differs from the colour.
bool has_ink(const ImageSurface& surface, const Rect& rect, Color background) {
    for (int y = int(rect.min_y() * surface.scale()); y < int(rect.max_y() * surface.scale()); ++y)
        for (int x = int(rect.min_x() * surface.scale()); x < int(rect.max_x() * surface.scale());
             ++x)
            if (!(surface.pixel(x, y) == background))
                return true;
    return false;
}

TEST(Painter, SurfaceIsInPointsAtItsScale) {
    ImageSurface surface({375, 667}, 2);
    EXPECT_EQ(surface.pixel_width(), 750);
    EXPECT_EQ(surface.pixel_height(), 1334);
    EXPECT_TRUE(surface.color_at({10, 10}).is_clear());
    surface.painter().fill_rect({10, 10, 0.5, 0.5}, Color::red());
    expect_near(surface.pixel(20, 20), Color::red());
    EXPECT_TRUE(surface.pixel(21, 21).is_clear());
}

TEST(Painter, FillsShapesWithTheirColour) {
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

TEST(Painter, ClipKeepsTheOutsideUntouched) {
    ImageSurface surface({100, 100}, 2);
    Painter& p = surface.painter();
    p.fill_rect({0, 0, 100, 100}, Color::white());
    p.save();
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
TEST(Painter, RoundedClipWithItsCornersOffScreenIsAPlainRect) {
    ImageSurface surface({100, 100}, 2);
    Painter& p = surface.painter();
    auto clip_is_rects = [&] {
        cairo_rectangle_list_t* rects = cairo_copy_clip_rectangle_list(p.context());
        const bool whole_pixels = rects->status == CAIRO_STATUS_SUCCESS;
        cairo_rectangle_list_destroy(rects);
        return whole_pixels;
    };
    p.save();
    p.clip_rect({0, 30, 100, 40});
    p.clip_rounded_rect({10, 0.25, 80, 600}, 5);
    EXPECT_TRUE(clip_is_rects());
    p.fill_rect({0, 0, 100, 100}, Color::red());
    p.restore();
    expect_near(surface.color_at({50, 50}), Color::red());
    expect_near(surface.color_at({5, 50}), Color::clear());

    p.save();
    p.clip_rect({0, 0, 100, 40});
    p.clip_rounded_rect({10, 0.25, 80, 600}, 5);
    EXPECT_FALSE(clip_is_rects());
    p.fill_rect({0, 0, 100, 100}, Color::blue());
    p.restore();
    expect_near(surface.color_at({10.5, 0.75}), Color::clear());  // cut off by the round corner
}

TEST(Painter, TranslateMovesLaterDrawing) {
    ImageSurface surface({100, 100}, 1);
    Painter& p = surface.painter();
    p.save();
    p.translate(40, 30);
    p.fill_rect({0, 0, 10, 10}, Color::black());
    p.restore();
    p.fill_rect({0, 0, 5, 5}, Color::red());
    expect_near(surface.color_at({45, 35}), Color::black());
    EXPECT_TRUE(surface.color_at({5, 5}).is_clear());
    expect_near(surface.color_at({2, 2}), Color::red());
}

TEST(Painter, AlphaLayerBlendsAsOne) {
    ImageSurface surface({40, 20}, 1);
    Painter& p = surface.painter();
    p.fill_rect({0, 0, 40, 20}, Color::white());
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

TEST(Painter, StrokesAndDashedLines) {
    ImageSurface surface({100, 40}, 1);
    Painter& p = surface.painter();
    p.draw_line({0, 10.5}, {100, 10.5}, Color::black(), 1, {10, 10});
    expect_near(surface.color_at({5, 10}), Color::black());
    EXPECT_TRUE(surface.color_at({15, 10}).is_clear());
    expect_near(surface.color_at({25, 10}), Color::black());
    p.draw_line({0, 20.5}, {100, 20.5}, Color::red());
    expect_near(surface.color_at({15, 20}), Color::red());

    p.stroke_rect({60.5, 25.5, 30, 10}, Color::blue());
    expect_near(surface.color_at({60, 30}), Color::blue());
    EXPECT_TRUE(surface.color_at({75, 30}).is_clear());
}

TEST(Painter, TextStaysInItsRectAndFollowsAlignment) {
    Font font = Font::system(15);
    ImageSurface surface({200, 60}, 2);
    Painter& p = surface.painter();
    Size size = TextLayout::measure_line("灵犀宝", font);
    p.draw_text("灵犀宝", {0, 0, 200, 30}, font, Color::black(), TextAlignment::Right);
    EXPECT_TRUE(has_ink(surface, {200 - size.width, 0, size.width, size.height}, Color::clear()));
    EXPECT_FALSE(has_ink(surface, {0, 0, 200 - size.width - 1, 30}, Color::clear()));

    // Clipped text never paints outside its rect.
    p.draw_text("王者荣耀王者荣耀王者荣耀", {0, 30, 50, 30}, font, Color::red(),
                TextAlignment::Left, LineBreakMode::Clip, 1);
    EXPECT_TRUE(has_ink(surface, {0, 30, 50, 30}, Color::clear()));
    EXPECT_FALSE(has_ink(surface, {50, 30, 150, 30}, Color::clear()));
}

TEST(Painter, SnapshotDoesNotChangeWithLaterDrawing) {
    ImageSurface surface({10, 10}, 2);
    surface.painter().fill_rect({0, 0, 10, 10}, Color::red());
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
