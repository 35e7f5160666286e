#include "platform/graphics/ScaledImageCache.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/graphics/ImageSurface.h"
#include "tests/support/HeldQueue.h"
#include "tests/support/SamePixels.h"

namespace lx {
namespace {

using test::max_difference;

// A 120 x 120 pixel picture with detail on every scale: stripes and a disc.
ImageRef make_picture() {
    ImageSurface surface({60, 60}, 2);
    Painter& p = surface.painter();
    for (int i = 0; i < 12; ++i)
        p.fill_rect({i * 5.0, 0, 2.5, 60}, i % 2 ? Color::rgb255(204, 84, 40) : Color::white());
    p.fill_ellipse({10, 10, 40, 40}, Color::rgb255(0, 67, 124));
    return surface.image();
}

// The picture drawn the general way: scaled by Cairo into the rect, as before any cache.
void draw_scaled_directly(cairo_t* cr, const Image& image, const Rect& rect) {
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_translate(cr, rect.x(), rect.y());
    cairo_scale(cr, rect.width() / image.pixel_width(), rect.height() / image.pixel_height());
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

TEST(ScaledImageCacheTest, PainterDrawsIconsAsCairoScalesThemAtAnySizeAndPosition) {
    const ImageRef picture = make_picture();
    // Whole and fractional sizes and positions, larger and smaller than the picture.
    const Rect rects[] = {{5, 10, 83.75, 83.75}, {98.75, 10.5, 83.75, 83.75},
                          {0, 0, 60, 60},        {3.3, 7.1, 20, 30},
                          {10, 10, 10, 10},      {1, 2, 150, 150}};
    for (const Rect& rect : rects) {
        ImageSurface cached({200, 200}, 2);
        cached.painter().draw_image(*picture, rect);
        ImageSurface direct({200, 200}, 2);
        draw_scaled_directly(direct.painter().context(), *picture, rect);
        // Cairo keeps its sampling positions in fixed point, so a picture at a half-pixel
        // offset may round a sample a step differently from a copy drawn at offset zero: a few
        // levels of a channel at most, never a visible change.
        EXPECT_LE(max_difference(cached, direct), 3)
            << rect.x() << "," << rect.y() << " " << rect.width();
    }
}

TEST(ScaledImageCacheTest, RoundIconsCarryTheirCornerClip) {
    const ImageRef picture = make_picture();
    const Rect rect(98.75, 10, 83.75, 83.75);
    ImageSurface cached({200, 200}, 2);
    cached.painter().fill_rect({0, 0, 200, 200}, Color::white());
    cached.painter().draw_image(*picture, rect, 1, rect.width() / 2);
    ImageSurface direct({200, 200}, 2);
    direct.painter().fill_rect({0, 0, 200, 200}, Color::white());
    direct.painter().save();
    direct.painter().clip_rounded_rect(rect, rect.width() / 2);
    draw_scaled_directly(direct.painter().context(), *picture, rect);
    direct.painter().restore();
    EXPECT_LE(max_difference(cached, direct), 3);
    // Outside the circle the white stays.
    EXPECT_EQ(cached.color_at({rect.x() + 2, rect.y() + 2}), Color::white());
}

TEST(ScaledImageCacheTest, RoundedTilesAreCopiesOfTheirFill) {
    const Color grey = Color::white(0.31373);
    const Color translucent = Color::rgb255(204, 84, 40).with_alpha(0.5);
    const Rect rects[] = {{5, 10, 33.5, 40}, {40.25, 7.5, 33.5, 40}, {80, 10, 60, 60}};
    for (const Rect& rect : rects) {
        for (Color colour : {grey, translucent}) {
            ImageSurface cached({200, 100}, 2);
            cached.painter().fill_rect({0, 0, 200, 100}, Color::white());
            cached.painter().fill_rounded_rect(rect, 3, colour);
            const std::size_t misses = ScaledImageCache::shared().misses();
            cached.painter().fill_rounded_rect(rect, 3, colour);
            EXPECT_EQ(ScaledImageCache::shared().misses(), misses) << "filled again from its copy";

            ImageSurface direct({200, 100}, 2);
            cairo_t* cr = direct.painter().context();
            direct.painter().fill_rect({0, 0, 200, 100}, Color::white());
            for (int i = 0; i < 2; ++i) {
                Painter::add_rounded_rect_path(cr, rect, 3);
                cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
                cairo_fill(cr);
            }
            EXPECT_LE(max_difference(cached, direct), 1) << rect.x() << "," << rect.y();
        }
    }
    // A card is filled as it stands: its copy would take a large share of the cache.
    ImageSurface card({200, 100}, 2);
    const std::size_t copies = ScaledImageCache::shared().count();
    card.painter().fill_rounded_rect({0, 0, 190, 90}, 3, grey);
    EXPECT_EQ(ScaledImageCache::shared().count(), copies);
}

TEST(ScaledImageCacheTest, KeepsOneCopyPerSizeAndPixelPhase) {
    ScaledImageCache cache(1 << 20);
    const ImageRef picture = make_picture();
    const ImageRef icon = cache.scaled(*picture, {10, 20, 167.5, 167.5});
    ASSERT_TRUE(icon);
    // The copy covers the rect from its whole-pixel origin.
    EXPECT_EQ(icon->pixel_width(), 168);
    EXPECT_EQ(cache.scaled(*picture, {30, 40, 167.5, 167.5}), icon);  // moved by whole pixels
    EXPECT_NE(cache.scaled(*picture, {10.5, 20, 167.5, 167.5}), icon);
    EXPECT_NE(cache.scaled(*picture, {10, 20, 160, 160}), icon);
    EXPECT_NE(cache.scaled(*make_picture(), {10, 20, 167.5, 167.5}), icon);
    EXPECT_NE(cache.scaled(*picture, {10, 20, 167.5, 167.5}, 83.75), icon);
    EXPECT_EQ(cache.count(), 5u);

    // Rects too large to keep are left to the painter.
    EXPECT_FALSE(cache.scaled(*picture, {0, 0, 2000, 2000}));
}

TEST(ScaledImageCacheTest, StaysWithinItsBytes) {
    const ImageRef picture = make_picture();
    ScaledImageCache cache(3 * 100 * 100 * 4);
    for (int size = 90; size < 100; ++size)
        cache.scaled(*picture, {0, 0, double(size), double(size)});
    EXPECT_LE(cache.bytes(), 3u * 100 * 100 * 4);
    EXPECT_GE(cache.count(), 2u);
}

TEST(ScaledImageCacheTest, ShrinkingDropsTheLeastRecentlyDrawnCopies) {
    const ImageRef picture = make_picture();
    ScaledImageCache cache(1 << 20);
    const ImageRef older = cache.scaled(*picture, {0, 0, 100, 100});
    const ImageRef newer = cache.scaled(*picture, {0, 0, 90, 90});
    cache.set_capacity(100 * 100 * 4);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.scaled(*picture, {0, 0, 90, 90}), newer);
    EXPECT_NE(cache.scaled(*picture, {0, 0, 100, 100}), older);
}

// Waits (a few seconds at most) for the copies on their way to land.
bool wait_for_workers(const ScaledImageCache& cache) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (cache.pending() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return cache.pending() == 0;
}

using lx::test::same_pixels;

// A stretched picture is a new size with every message of a chat: its copy is made on a
// worker, and until it lands the painter draws the picture part by part.
TEST(ScaledImageCacheTest, StretchablePicturesAreCopiedOnAWorkerAsTheirPartsDraw) {
    const ImageRef bubble = make_picture()->stretchable({12, 12, 12, 12});
    auto& shared = ScaledImageCache::shared();
    const Rect rects[] = {{5, 10, 180, 60}, {3.25, 7.5, 150.5, 41.25}, {0, 0, 20, 15}};
    for (const Rect& rect : rects) {
        ImageSurface direct({200, 100}, 2);
        direct.painter().fill_rect({0, 0, 200, 100}, Color::white());
        direct.painter().draw_nine_slice(*bubble, rect, 1);

        ImageSurface first({200, 100}, 2);
        first.painter().fill_rect({0, 0, 200, 100}, Color::white());
        const std::size_t misses = shared.misses();
        first.painter().draw_image(*bubble, rect);
        EXPECT_TRUE(same_pixels(first, direct)) << "drawn part by part before its copy";
        EXPECT_EQ(shared.misses(), misses) << "nothing copied by the drawing thread";

        ASSERT_TRUE(wait_for_workers(shared));
        const Rect device(rect.x() * 2, rect.y() * 2, rect.width() * 2, rect.height() * 2);
        EXPECT_TRUE(shared.stretched(*bubble, device, 2)) << "kept once made";
        ImageSurface cached({200, 100}, 2);
        cached.painter().fill_rect({0, 0, 200, 100}, Color::white());
        cached.painter().draw_image(*bubble, rect);
        EXPECT_LE(max_difference(cached, direct), 3) << rect.x() << "," << rect.y();
    }

    // One copy on its way however often the picture is asked for meanwhile.
    const auto workers = std::make_shared<test::HeldQueue>();
    ScaledImageCache cache(1 << 20, workers);
    EXPECT_FALSE(cache.stretched(*bubble, {0, 0, 300, 100}, 2));
    EXPECT_FALSE(cache.stretched(*bubble, {0, 0, 300, 100}, 2));
    EXPECT_EQ(cache.pending(), 1u);
    EXPECT_EQ(workers->size(), 1u);
    workers->run_all();
    EXPECT_EQ(cache.pending(), 0u);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(cache.stretched(*bubble, {0, 0, 300, 100}, 2));
}

// The worker making a stretched copy shares the caller's own reference to the picture, not a
// second handle on its pixels: the caller may let the picture go meanwhile, and the pixels go
// with whichever holder lets go last.
TEST(ScaledImageCacheTest, AStretchedCopysWorkerHoldsThePictureItself) {
    const auto workers = std::make_shared<test::HeldQueue>();
    ScaledImageCache cache(1 << 20, workers);
    ImageRef bubble = make_picture()->stretchable({12, 12, 12, 12});
    const std::weak_ptr<const Image> watched = bubble;
    EXPECT_FALSE(cache.stretched(*bubble, {0, 0, 300, 100}, 2));
    bubble.reset();
    EXPECT_FALSE(watched.expired()) << "held by the worker";
    workers->run_all();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(cache.count(), 1u);
}

TEST(ScaledImageCacheTest, APreparedCopyLandsFromAWorkerAndIsTheOneDrawn) {
    const auto workers = std::make_shared<test::HeldQueue>();
    ScaledImageCache cache(1 << 20, workers);
    const ImageRef picture = make_picture();
    const Rect rect(10.5, 20, 167.5, 167.5);
    cache.prepare(picture, rect, 83.75);
    cache.prepare(picture, rect, 83.75);  // already on its way
    EXPECT_EQ(cache.pending(), 1u);
    EXPECT_EQ(workers->size(), 1u);
    workers->run_all();
    EXPECT_EQ(cache.pending(), 0u);
    EXPECT_EQ(cache.count(), 1u);

    const ImageRef landed = cache.scaled(*picture, rect, 83.75);
    EXPECT_EQ(cache.misses(), 0u);
    ScaledImageCache on_the_spot(1 << 20);
    EXPECT_TRUE(same_pixels(*landed, *on_the_spot.scaled(*picture, rect, 83.75)));
    EXPECT_EQ(on_the_spot.misses(), 1u);

    // Another picture drawn in that rect before a copy lands shows as itself: copies are
    // kept per picture.
    const ImageRef other = ImageSurface({60, 60}, 2).image();
    cache.prepare(picture, {0, 0, 100, 100});
    EXPECT_TRUE(same_pixels(*cache.scaled(*other, {0, 0, 100, 100}),
                            *on_the_spot.scaled(*other, {0, 0, 100, 100})));

    // A copy landing after the cache was cleared belongs to a screen gone.
    cache.prepare(picture, {0, 0, 90, 90});
    cache.clear();
    workers->run_all();
    EXPECT_EQ(cache.pending(), 0u);
    EXPECT_EQ(cache.count(), 0u);
}

// A worker holding a picture makes its copy itself; the thread drawing it then finds it, and
// nothing counts as scaled by that thread.
TEST(ScaledImageCacheTest, ACopyPreparedHereIsTheOneDrawnAndNoMiss) {
    ScaledImageCache cache(1 << 20);
    const ImageRef picture = make_picture();
    const Rect rect(10.5, 20, 167.5, 167.5);
    std::thread([&] { cache.prepare_here(*picture, rect, 83.75); }).join();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.misses(), 0u);
    ScaledImageCache on_the_spot(1 << 20);
    EXPECT_TRUE(same_pixels(*cache.scaled(*picture, rect, 83.75),
                            *on_the_spot.scaled(*picture, rect, 83.75)));
    EXPECT_EQ(cache.misses(), 0u);
}

// A game icon is in the shared cache before the icon worker makes its copy, so the main thread
// may be drawing it meanwhile: the worker reads it through a surface of its own, and the main
// thread keeps the picture's.
TEST(ScaledImageCacheTest, APictureAnotherThreadDrawsIsPreparedThroughASurfaceOfItsOwn) {
    ScaledImageCache cache(1 << 20);
    const ImageRef picture = make_picture();
    ImageSurface screen({100, 100}, 2);
    screen.painter().draw_image(*picture, {0, 0, 60, 60});
    const Rect rect(10, 20, 90, 90);
    std::thread([&] { cache.prepare_here(*picture, rect, 45); }).join();
    EXPECT_EQ(cache.count(), 1u);
    screen.painter().draw_image(*picture, {0, 0, 60, 60});
    ScaledImageCache on_the_spot(1 << 20);
    EXPECT_TRUE(
        same_pixels(*cache.scaled(*picture, rect, 45), *on_the_spot.scaled(*picture, rect, 45)));
}

}  // namespace
}  // namespace lx
