// The thread rule (docs/threads.md) under load: no cairo, pango, fontconfig or FreeType object
// is used by two threads. In the debug and sanitizer builds a picture's surface knows its owner
// thread (PictureOwner): a worker drawing a picture the main thread draws stops the run with a
// message naming both places, every time; in the ThreadSanitizer tree it is a race on the
// surface's mark besides.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "community/editors/KXComEmojiPictures.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/graphics/TextLayout.h"
#include "tests/support/SamePixels.h"

namespace lx {
namespace {

using test::max_difference;

// A chat bubble: a rounded, bordered picture with a tail, stretchable between its caps.
ImageRef make_bubble() {
    ImageSurface surface({40, 30}, 2);
    Painter& p = surface.painter();
    p.fill_rounded_rect({4, 0, 36, 30}, 8, Color::rgb255(32, 160, 96));
    p.fill_rounded_rect({5, 1, 34, 28}, 7, Color::rgb255(230, 250, 235));
    p.fill_ellipse({0, 20, 8, 8}, Color::rgb255(32, 160, 96));
    return surface.image()->stretchable({15, 20, 10, 15});
}

// An avatar or a photo: stripes and a disc, detail at every scale.
ImageRef make_photo() {
    ImageSurface surface({48, 48}, 2);
    Painter& p = surface.painter();
    for (int i = 0; i < 12; ++i)
        p.fill_rect({i * 4.0, 0, 2, 48}, i % 2 ? Color::rgb255(204, 84, 40) : Color::white());
    p.fill_ellipse({8, 8, 32, 32}, Color::rgb255(0, 67, 124));
    return surface.image();
}

const std::vector<std::string> kEmoji = {"😀",  "😂",       "👍", "🎉", "❤️", "👨‍👩‍👧",
                                         "🇨🇳", "👍🏽"};
const std::vector<std::string> kMessages = {
    "官方助手：欢迎来到灵犀社区 😀", "今晚五排吗？👍 王者见 🎉",
    "这一局打得太好了，MVP 是你的 ❤️👨‍👩‍👧",
    "私信管理员：举报 🇨🇳 外挂 👍🏽"};

// The private chat as the main thread draws it, every bubble a new size, while the workers
// stretch and scale those very pictures and encode the photo for an upload; the emoji
// keyboard's pictures are asked for meanwhile. Each thread reads the pictures through cairo
// objects of its own, and text is laid out on the main thread alone.
TEST(ScaledImageCacheStressTest, TheChatIsDrawnWhileWorkersStretchTheSamePictures) {
    const ImageRef bubble = make_bubble();
    const ImageRef photo = make_photo();
    auto& cache = ScaledImageCache::shared();
    cache.clear();
    std::shared_ptr<KXComEmojiPictures> pictures;
    // Shared with the workers, which may outlive a failed test.
    const auto encoded = std::make_shared<std::atomic<int>>(0);
    int encodes = 0;

    constexpr int kRounds = 2000;
    ImageSurface screen({375, 120}, 2);
    Painter& painter = screen.painter();
    for (int round = 0; round < kRounds; ++round) {
        // A screen of new sizes now and then: the copies kept so far go.
        if (round % 100 == 0)
            cache.clear();
        const double width = 60 + round % 250;
        const double height = 40 + round % 7 * 3.5;
        // Not kept yet: the copy is made on a worker while this thread draws the parts.
        painter.draw_image(*bubble, {10, 10, width, height});
        cache.prepare(photo, {0, 0, 60.0 + round % 90, 60.0 + round % 90}, 8);
        painter.draw_image(*photo, {300, 10, 30 + round % 40 * 0.5, 30 + round % 40 * 0.5}, 1, 6);
        const std::string& message = kMessages[std::size_t(round) % kMessages.size()];
        painter.draw_text(message, {20, 20, width - 20, height}, Font::system(15), Color::black());
        TextLayout::measure(message, Font::system(15), width);
        if (round % 10 == 0) {
            ++encodes;
            DispatchQueue::global()->async([photo, bubble, encoded] {
                if (JpegEncoder::encode(*photo, 90) && bubble->png_data())
                    ++*encoded;
            });
        }
        // A set of its own each time: a set makes an emoji once.
        if (round % 250 == 0) {
            pictures = std::make_shared<KXComEmojiPictures>(2);
            pictures->rasterise(kEmoji, 4);
        }
        RunLoop::main().drain();
    }
    ASSERT_TRUE(RunLoop::main().run_until(
        [&] {
            return cache.pending() == 0 && *encoded == encodes && pictures->picture(kEmoji.back());
        },
        60));
    for (const std::string& emoji : kEmoji)
        EXPECT_TRUE(pictures->picture(emoji)) << emoji;

    // The copies the workers made are the bubble as its parts draw it.
    const Rect rect(10, 10, 200, 52);
    ImageSurface parts({375, 120}, 2);
    parts.painter().draw_nine_slice(*bubble, rect, 1);
    const Rect device(20, 20, 400, 104);
    cache.stretched(*bubble, device, 2);
    ASSERT_TRUE(RunLoop::main().run_until([&] { return cache.pending() == 0; }, 60));
    ASSERT_TRUE(cache.stretched(*bubble, device, 2));
    ImageSurface copied({375, 120}, 2);
    copied.painter().draw_image(*bubble, rect);
    EXPECT_LE(max_difference(copied, parts), 3);
}

}  // namespace
}  // namespace lx
