/*
 * Checks ViewRenderer's output against sampled pixels or against a second drawing: stacking and
 * hiding, clipping and rounded corners, alpha applied once per subtree, borders, mid-animation
 * frames, backgrounds skipped under opaque subviews, PNG output, and partial redraws of a window's
 * dirty rect. RenderFixture redraws a white 100 by 100 root into one surface at scale 2 on each
 * at() call, so every sample reflects the tree as it is at that moment. DirtyFixture instead keeps
 * a single drawing of a window and patches only the marked part, then requires byte-for-byte
 * equality with a fresh full drawing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <cairo.h>
#include "platform/dispatch/RunLoop.h"
#include "platform/graphics/ImageSurface.h"

#include <cstring>

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/SamePixels.h"

namespace lx {
namespace {

// Each channel may differ by up to 0.02, so pixels sampled from blended or rounded drawing still
// match their expected color.
void expect_near(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 0.02);
    EXPECT_NEAR(actual.g, expected.g, 0.02);
    EXPECT_NEAR(actual.b, expected.b, 0.02);
    EXPECT_NEAR(actual.a, expected.a, 0.02);
}

struct RenderFixture : ::testing::Test {
    RenderFixture() : root(View::make(Rect(0, 0, 100, 100))), surface({100, 100}, 2) {
        root->set_background_color(Color::white());
    }
    // The whole tree is redrawn before each sample, so changes made since the previous call are
    // visible.
    Color at(Point p) {
        ViewRenderer::render_into(*root, surface);
        return surface.color_at(p);
    }
    std::shared_ptr<View> root;
    ImageSurface surface;
};

TEST_F(RenderFixture, SubviewsDrawOverTheirSuperviewAtTheirFrames) {
    auto box = View::make(Rect(10, 10, 20, 20));
    box->set_background_color(Color::red());
    root->add_subview(box);
    expect_near(at({15, 15}), Color::red());
    expect_near(at({35, 15}), Color::white());
    box->set_hidden(true);
    expect_near(at({15, 15}), Color::white());
}

TEST_F(RenderFixture, ClippingCutsSubviewsAndRoundsCorners) {
    auto frame = View::make(Rect(10, 10, 40, 40));
    frame->set_background_color(Color::blue());
    auto spill = View::make(Rect(20, 20, 60, 60));
    spill->set_background_color(Color::red());
    frame->add_subview(spill);
    root->add_subview(frame);
    // spill starts at 20,20 inside frame, which is 30,30 in root coordinates, so with no clipping
    // it reaches 60,60.
    expect_near(at({60, 60}), Color::red());  // no clipping: the subview spills over

    frame->set_clips_to_bounds(true);
    // Clipped to frame's 10..50 square, 60,60 falls back to the root's white while 45,45 is still
    // inside both views.
    expect_near(at({60, 60}), Color::white());
    expect_near(at({45, 45}), Color::red());

    // A radius of 20 on a 40 by 40 view makes a circle, so 11,11 and 48.5,48.5 are in its cut
    // corners, and 30,12 is inside the circle but above spill, which starts at y 30.
    frame->set_corner_radius(20);  // a circle: its corners show the root
    expect_near(at({11, 11}), Color::white());
    expect_near(at({48.5, 48.5}), Color::white());
    expect_near(at({30, 12}), Color::blue());
}

TEST_F(RenderFixture, AlphaBlendsTheWholeSubtreeOnce) {
    auto outer = View::make(Rect(0, 0, 50, 50));
    outer->set_background_color(Color::black());
    auto inner = View::make(Rect(0, 0, 50, 50));
    inner->set_background_color(Color::black());
    outer->add_subview(inner);
    outer->set_alpha(0.5);
    root->add_subview(outer);
    // One layer at half alpha: mid grey, not the darker grey of two blended blacks.
    expect_near(at({25, 25}), Color::white(0.5));
}

// A layer is only as large as what its subtree paints; what spills past the view's bounds, as
// laid out or as presented mid-animation, still belongs to it.
TEST_F(RenderFixture, AlphaLayerHoldsEverythingItsSubtreePaints) {
    test::ManualClockScope clock;
    auto outer = View::make(Rect(10, 10, 20, 20));
    outer->set_alpha(0.5);
    auto spill = View::make(Rect(30, 30, 10, 10));
    spill->set_background_color(Color::black());
    auto moving = View::make(Rect(70, 0, 10, 10));
    moving->set_background_color(Color::black());
    outer->add_subview(spill);
    outer->add_subview(moving);
    root->add_subview(outer);
    // After 0.5 of the one-second move from x 70 to 0, moving sits at x 35 in outer, which is
    // 45..55 in root, so 52,15 samples it. outer has no background, so 15,15 stays white.
    View::animate(1, [&] { moving->set_frame(Rect(0, 0, 10, 10)); });
    clock.advance(0.5);
    RunLoop::main().drain();

    expect_near(at({45, 45}), Color::white(0.5));  // the spilled subview, outside the bounds
    expect_near(at({52, 15}), Color::white(0.5));  // the moving one, half-way back
    expect_near(at({15, 15}), Color::white());
}

TEST_F(RenderFixture, BordersDrawInsideTheEdge) {
    auto box = View::make(Rect(10, 10, 40, 40));
    box->set_border_width(4);
    box->set_border_color(Color::green());
    root->add_subview(box);
    // The 4-point border lies inside the 10..50 edge, so 11 is green, 9 is outside, and the center
    // stays white because the box has no background.
    expect_near(at({11, 30}), Color::green());
    expect_near(at({30, 30}), Color::white());
    expect_near(at({9, 30}), Color::white());
}

TEST_F(RenderFixture, AnimationsDrawTheirInBetweenValues) {
    test::ManualClockScope clock;
    auto box = View::make(Rect(0, 0, 20, 20));
    box->set_background_color(Color::red());
    root->add_subview(box);
    View::animate(1, [&] { box->set_frame(Rect(80, 0, 20, 20)); });
    // Before the clock moves, the box is drawn at its starting frame; advancing 1.1 seconds passes
    // the end, and draining the run loop applies the final frame.
    expect_near(at({5, 5}), Color::red());  // drawn where it started
    clock.advance(1.1);
    RunLoop::main().drain();
    expect_near(at({5, 5}), Color::white());
    expect_near(at({85, 5}), Color::red());
}

TEST_F(RenderFixture, ABackgroundShowsWhereNoOpaqueSubviewCoversIt) {
    auto parent = View::make(Rect(0, 0, 100, 100));
    parent->set_background_color(Color::blue());
    auto cover = View::make(Rect(0, 0, 100, 100));
    cover->set_background_color(Color::red());
    parent->add_subview(cover);
    root->add_subview(parent);
    expect_near(at({50, 50}), Color::red());

    // See-through, rounded or hidden covers leave the background to show.
    cover->set_alpha(0.5);
    // Half red over the blue parent gives 0.5, 0, 0.5, the same as a fully opaque cover with a
    // half-transparent red background.
    expect_near(at({50, 50}), Color::rgb(0.5, 0, 0.5));
    cover->set_alpha(1);
    cover->set_corner_radius(30);
    // The cover's rounded corner leaves 1,1 uncovered, so the parent's blue has to be drawn there.
    expect_near(at({1, 1}), Color::blue());
    cover->set_corner_radius(0);
    cover->set_background_color(Color::rgb(1, 0, 0, 0.5));
    expect_near(at({50, 50}), Color::rgb(0.5, 0, 0.5));
    cover->set_background_color(Color::red());
    cover->set_hidden(true);
    expect_near(at({50, 50}), Color::blue());

    // A cover of the part inside the clip is enough; outside it the background is drawn.
    cover->set_hidden(false);
    cover->set_frame(Rect(0, 0, 100, 50));
    Painter& painter = surface.painter();
    painter.save();
    // The cover now spans y 0..50 and the clip y 0..40, so the cover hides the whole clipped part
    // and red shows at 50,20; an unclipped drawing still shows blue at 50,75 below the cover.
    painter.clip_rect(Rect(0, 0, 100, 40));
    ViewRenderer::render_into(*root, surface);
    painter.restore();
    expect_near(surface.color_at({50, 20}), Color::red());
    expect_near(at({50, 75}), Color::blue());
}

// A list's row: a cell on a fractional line, its content, a rounded card with a border. The
// backgrounds the card and the content paint over are left out, and the picture is the one
// each background filled whole makes.
TEST(ViewRendererTest, BackgroundsUnderOpaqueSubviewsDrawAsIfFilledWhole) {
    auto root = View::make(Rect(0, 0, 100, 120));
    root->set_background_color(Color::white());
    // The cell's fractional y and the card's half-point edges make the skipped and the full-fill
    // drawings meet at partial pixels, where any difference would show up in the byte comparison.
    auto cell = View::make(Rect(0, 10.721, 100, 60.5));
    cell->set_background_color(Color::rgb(0.9, 0.9, 0.9));
    auto content = View::make(Rect(0, 0, 100, 60));
    content->set_background_color(Color::rgb(0, 0, 1, 0.5));
    auto card = View::make(Rect(5, 5.25, 90, 49.5));
    card->set_background_color(Color::red());
    card->set_corner_radius(5);
    card->set_border_width(1);
    card->set_border_color(Color::black());
    content->add_subview(card);
    cell->add_subview(content);
    root->add_subview(cell);
    ImageSurface drawn({100, 120}, 2);
    ViewRenderer::render_into(*root, drawn);

    ImageSurface expected({100, 120}, 2);
    Painter& p = expected.painter();
    p.fill_rect({0, 0, 100, 120}, Color::white());
    p.translate(0, 10.721);
    p.fill_rect({0, 0, 100, 60.5}, Color::rgb(0.9, 0.9, 0.9));
    p.fill_rect({0, 0, 100, 60}, Color::rgb(0, 0, 1, 0.5));
    p.fill_rounded_rect({5, 5.25, 90, 49.5}, 5, Color::red());
    // The 1-point border is stroked along a path inset by half its width, with the radius shrunk
    // from 5 to 4.5, so the stroke lies entirely inside the card's edge.
    p.stroke_rounded_rect({5.5, 5.75, 89, 48.5}, 4.5, Color::black());
    // Both surfaces are flushed so Cairo has written all pending drawing into their data before
    // the bytes are read.
    cairo_surface_flush(drawn.surface());
    cairo_surface_flush(expected.surface());
    const int stride = cairo_image_surface_get_stride(drawn.surface());
    // stride times pixel height covers every row including its padding, so the two images must
    // match exactly, byte for byte.
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(drawn.surface()),
                          cairo_image_surface_get_data(expected.surface()),
                          static_cast<size_t>(stride * drawn.pixel_height())),
              0);
}

TEST(ViewRendererTest, WritesAPngOfTheTree) {
    auto root = View::make(Rect(50, 50, 120, 40));
    root->set_background_color(Color::white());
    auto label = View::make<Label>(Rect(0, 0, 120, 40));
    label->set_text("灵犀宝");
    root->add_subview(label);
    // The root's own 50,50 origin is ignored: the image is the root's 120 by 40 size at scale 2,
    // which is 240 by 80 pixels.
    auto image = ViewRenderer::render(*root, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel_width(), 240);
    EXPECT_EQ(image->pixel_height(), 80);
    const auto path = std::filesystem::temp_directory_path() /
                      ("lingxi-render-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(ViewRenderer::write_png(*root, path.string(), 1));
    auto back = Image::from_file(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixel_width(), 120);
}

using lx::test::same_pixels;

// A window of labels, a round clipped icon and a box, drawn once into a kept surface.
struct DirtyFixture : ::testing::Test {
    // Members are initialized in declaration order, so title, icon and box exist before the
    // constructor body adds them to the window.
    DirtyFixture() : window(View::make<Window>(Rect(0, 0, 200, 300))), kept({200, 300}, 2) {
        window->set_background_color(Color::white());
        title->set_text("英雄");
        title->set_font(Font::bold_system(20));
        window->add_subview(title);
        ImageSurface picture({40, 40}, 2);
        picture.painter().fill_rect({0, 0, 40, 40}, Color::rgb255(204, 84, 40));
        icon->set_image(picture.image());
        icon->set_clips_to_bounds(true);
        icon->set_corner_radius(20.9);
        window->add_subview(icon);
        box->set_background_color(Color::rgb255(0, 67, 124));
        window->add_subview(box);
        window->layout_if_needed();
        ViewRenderer::render_into(*window, kept);
        // Redraw marks are cleared after the first drawing, so each test's dirty rect holds only
        // its own changes.
        window->clear_needs_redraw();
    }
    // The kept surface redrawn where the window was marked, against a full drawing.
    bool redraw_matches_full() {
        window->layout_if_needed();
        ViewRenderer::render_dirty_into(*window, kept, window->dirty_rect());
        window->clear_needs_redraw();
        ImageSurface full({200, 300}, 2);
        ViewRenderer::render_into(*window, full);
        return same_pixels(kept, full);
    }

    std::shared_ptr<Window> window;
    // At scale 2 some of these edges, such as x 10.25 becoming 20.5 pixels, fall inside a pixel
    // rather than on a pixel boundary.
    std::shared_ptr<Label> title = View::make<Label>(Rect(10.25, 10, 120, 15));
    std::shared_ptr<ImageView> icon = View::make<ImageView>(Rect(12.5, 40.25, 41.75, 41.75));
    std::shared_ptr<View> box = View::make(Rect(100, 200, 30, 30));
    ImageSurface kept;
};

TEST_F(DirtyFixture, AnOpaqueWindowNeedsNoClearingFirst) {
    ImageSurface scribbled({200, 300}, 2);
    scribbled.painter().fill_rect({0, 0, 200, 300}, Color::red());
    ViewRenderer::render_into(*window, scribbled);
    // The opaque window covers every pixel, so the red underneath leaves no trace and the result
    // equals the kept drawing.
    EXPECT_TRUE(same_pixels(scribbled, kept));
    // A see-through window is drawn on a cleared surface.
    window->set_background_color(Color::white(1, 0.5));
    ViewRenderer::render_into(*window, scribbled);
    ImageSurface fresh({200, 300}, 2);
    ViewRenderer::render_into(*window, fresh);
    // With a half-transparent background, drawing over red must give the same result as a fresh
    // surface, so the red has to be cleared first.
    EXPECT_TRUE(same_pixels(scribbled, fresh));
}

TEST_F(DirtyFixture, AChangeMarksOnlyWhereItDraws) {
    EXPECT_FALSE(window->needs_redraw());
    title->set_text("物品");
    const Rect dirty = window->dirty_rect();
    // The dirty rect must contain the whole title frame and must not reach the box.
    EXPECT_TRUE(dirty.intersection(title->frame()) == title->frame());
    EXPECT_FALSE(dirty.intersects(box->frame()));
    EXPECT_TRUE(redraw_matches_full());

    // A move marks where the view was and where it goes.
    box->set_frame(Rect(20, 250, 30, 30));
    // 110,210 lies in the box's old frame and 30,260 in its new one.
    EXPECT_TRUE(window->dirty_rect().contains({110, 210}));
    EXPECT_TRUE(window->dirty_rect().contains({30, 260}));
    EXPECT_FALSE(window->dirty_rect().intersects(title->frame()));
    EXPECT_TRUE(redraw_matches_full());
}

TEST_F(DirtyFixture, RedrawingTheMarkedPartMatchesAFullDrawing) {
    // Text taller than its label, a new picture, a hidden and a removed view, together.
    title->set_font(Font::system(30));
    title->set_text("灵犀宝 王者荣耀");
    icon->set_image(Image::solid(Color::red()));
    box->set_hidden(true);
    EXPECT_TRUE(redraw_matches_full());
    box->set_hidden(false);
    EXPECT_TRUE(redraw_matches_full());
    icon->remove_from_superview();
    EXPECT_TRUE(redraw_matches_full());
    title->set_font(Font::system(9));
    EXPECT_TRUE(redraw_matches_full());
}

TEST_F(DirtyFixture, ContentSpillingPastItsViewIsRedrawnWhereItWasAndWhereItGoes) {
    // A button whose picture is larger than itself, then a smaller one, then pressed.
    auto button = View::make<Button>(Rect(150, 20, 10, 10));
    ImageSurface big({60, 60}, 2);
    big.painter().fill_ellipse({0, 0, 60, 60}, Color::rgb255(204, 84, 40));
    button->set_image(big.image(), ControlStateNormal);
    button->set_image(Image::solid(Color::red()), ControlStateHighlighted);
    window->add_subview(button);
    EXPECT_TRUE(redraw_matches_full());
    button->set_image(Image::solid(Color::black()), ControlStateNormal);
    EXPECT_TRUE(redraw_matches_full());
    button->set_image(big.image(), ControlStateNormal);
    EXPECT_TRUE(redraw_matches_full());
    button->set_highlighted(true);
    EXPECT_TRUE(redraw_matches_full());
    // An image view's picture spilling past unclipped bounds.
    auto spill = View::make<ImageView>(Rect(100, 100, 10, 10), big.image());
    // Centered, the 60-point picture spills 25 points past each side of the 10-point view; setting
    // the image to nullptr must mark that area so the old pixels are erased.
    spill->set_content_mode(ContentMode::Center);
    window->add_subview(spill);
    EXPECT_TRUE(redraw_matches_full());
    spill->set_image(nullptr);
    EXPECT_TRUE(redraw_matches_full());
}

}  // namespace
}  // namespace lx
