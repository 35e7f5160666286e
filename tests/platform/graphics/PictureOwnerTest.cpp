#include "platform/graphics/PictureOwner.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <latch>
#include <thread>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"

namespace lx {
namespace {

ImageRef make_picture() {
    ImageSurface surface({20, 20}, 2);
    surface.painter().fill_ellipse({2, 2, 16, 16}, Color::rgb255(0, 67, 124));
    return surface.image();
}

// Drawn at its own pixels, from its own surface: no scaled copy stands in for it.
void draw(const Image& picture) {
    ImageSurface screen({40, 40}, 1);
    screen.painter().draw_image(picture, {0, 0, 40, 40});
}

#if LINGXI_PICTURE_OWNERS

// The message names both threads and where each used the picture: the owner's place and the
// stack it took the picture at, and the place of the thread that has no hand-over.
constexpr const char* kTwoThreads =
    "used by two threads without a hand-over(.|\n)*"
    "the thread [0-9]+ .* uses it at .*Painter.cpp:[0-9]+(.|\n)*"
    "it belongs to thread [0-9]+ .*\\(the main thread\\), which last used it at "
    ".*Painter.cpp:[0-9]+(.|\n)*PictureOwnerTest.cpp";

TEST(PictureOwnerDeathTest, ASecondThreadDrawingAPictureWithoutAHandOverStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const ImageRef picture = make_picture();
            draw(*picture);
            std::thread([&] { draw(*picture); }).join();
        },
        kTwoThreads);
}

// The surface knows its owner, not the image: every image over it shares the one record.
TEST(PictureOwnerDeathTest, AnotherImageOverTheSamePixelsIsTheSamePicture) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const ImageRef picture = make_picture();
            const ImageRef rescaled = picture->with_scale(1);
            draw(*picture);
            std::thread([&] { draw(*rescaled); }).join();
        },
        kTwoThreads);
    EXPECT_DEATH(
        {
            const ImageRef picture = make_picture();
            draw(*picture->stretchable({2, 2, 2, 2}));
            std::thread([&] { draw(*picture); }).join();
        },
        "used by two threads without a hand-over");
}

// A pattern made from the picture reads it whenever it is drawn: the picture is its thread's
// until the pattern goes.
TEST(PictureOwnerDeathTest, APictureIsNotHandedOverWhileAPatternOfItLives) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const ImageRef picture = make_picture();
            cairo_pattern_t* pattern = picture->pattern();
            picture->hand_over();
            cairo_pattern_destroy(pattern);
        },
        "handed over while a pattern or subsurface made from it is still in use(.|\n)*"
        "handed over at .*PictureOwnerTest.cpp(.|\n)*made at .*PictureOwnerTest.cpp");
}

// A part of the picture reads it whenever it is drawn, the whole picture as much as a corner
// of it: the picture is its thread's until the part goes.
TEST(PictureOwnerDeathTest, APictureIsNotHandedOverWhileAPartOfItLives) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Rect& pixels : {Rect(0, 0, 10, 10), Rect(0, 0, 40, 40)}) {
        SCOPED_TRACE(pixels.width());
        EXPECT_DEATH(
            {
                const ImageRef picture = make_picture();
                cairo_surface_t* part = picture->part_surface(pixels);
                picture->hand_over();
                cairo_surface_destroy(part);
            },
            "handed over while a pattern or subsurface made from it is still in use(.|\n)*"
            "made at .*PictureOwnerTest.cpp");
    }
}

// A bitmap being drawn belongs to one thread as a picture does, however another thread reaches
// it: through its painter, the painter's cairo context, its surface or its pixels.
TEST(PictureOwnerDeathTest, ASecondThreadUsingABitmapWithoutAHandOverStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void(ImageSurface&)> use;
        const char* place;
    };
    const Case cases[] = {
        {"painter",
         [](ImageSurface& bitmap) {
             bitmap.painter().fill_rect({0, 0, 4, 4}, Color::red());
         },
         "Painter.cpp"},
        {"context", [](ImageSurface& bitmap) { cairo_paint(bitmap.painter().context()); },
         "PictureOwnerTest.cpp"},
        {"surface", [](ImageSurface& bitmap) { cairo_surface_flush(bitmap.surface()); },
         "PictureOwnerTest.cpp"},
        {"pixels", [](ImageSurface& bitmap) { bitmap.pixel(0, 0); }, "ImageSurface.cpp"},
        {"image", [](ImageSurface& bitmap) { bitmap.image(); }, "ImageSurface.cpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                ImageSurface bitmap({20, 20}, 2);
                bitmap.painter().fill_ellipse({2, 2, 16, 16}, Color::blue());
                std::thread([&] { c.use(bitmap); }).join();
            },
            std::string("used by two threads without a hand-over(.|\n)*"
                        "the thread [0-9]+ .* uses it at .*") +
                c.place +
                ":[0-9]+(.|\n)*it belongs to thread [0-9]+ .*\\(the main thread\\), "
                "which last used it at .*Painter.cpp");
    }
}

#endif

// A worker that drew a bitmap hands it over, and the thread it goes to reads it while the
// worker lives on.
TEST(PictureOwnerTest, ABitmapHandedOverIsReadByTheNextThread) {
    ImageSurface bitmap({20, 20}, 2);
    std::latch drawn(1);
    std::latch read(1);
    std::thread worker([&] {
        bitmap.painter().fill_rect({0, 0, 20, 20}, Color::red());
        bitmap.hand_over();
        drawn.count_down();
        read.wait();
    });
    drawn.wait();
    EXPECT_EQ(bitmap.pixel(0, 0), Color::red());
    draw(*bitmap.image());
    read.count_down();
    worker.join();
}

// The documented way across: the thread that drew a picture hands it over, and the next
// thread to draw it takes it. A thread that has ended holds nothing, and views are their
// reader's own.
TEST(PictureOwnerTest, APictureHandedOverIsDrawnByTheNextThread) {
    const ImageRef picture = make_picture();
    std::thread([&] {
        draw(*picture);
        cairo_pattern_destroy(picture->pattern());
        cairo_surface_destroy(picture->part_surface({0, 0, 10, 10}));
        picture->hand_over();
    }).join();
    draw(*picture);
    picture->hand_over();
    auto worker = std::thread([&] { draw(*picture); });
    worker.join();
    draw(*picture);
    std::thread([&] { draw(*picture->reading_view()); }).join();
    draw(*picture);
}

}  // namespace
}  // namespace lx
