#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Image.h"

namespace lx {
class FontMap;
class Ticker;
}  // namespace lx

// The pictures of emoji keys at one screen scale (KXComEmojiKeyButton::rasterise), made in the
// order asked and handed over a batch at a time. Text is laid out on the main thread only
// (docs/threads.md), so they are made there, a few a frame from a Ticker: the first drawing of a
// colour glyph at a size decodes and scales the font's bitmap, so a page of new emoji in one turn
// of the loop would cost a frame of 10 ms and more. Paced by the clock, not by the loop's turns, so
// however much one turn runs (a drain that runs what its tasks post) it makes a frame's share.
// Lives on the main thread; the steps hold only a weak reference, so the pictures of a set that
// has gone are not made.
//
// What making them costs goes once they are made, and the pictures alone stay: they are drawn
// with a font map of their own, released when the last asked for is made, and the glyphs cairo
// keeps of the fonts drawn with (some 2.3 MB for the hundred at scale 2, ScaledFontHoldovers)
// are pushed out a few holdovers a frame in the frames after. A set that goes before its
// pictures are made leaves its glyphs among the holdovers until the next set's pushing.
class KXComEmojiPictures : public std::enable_shared_from_this<KXComEmojiPictures> {
public:
    using Batch = std::vector<std::pair<std::string, lx::ImageRef>>;
    // Told of each batch that arrives, once it is kept.
    using Arrived = std::function<void(const Batch& batch)>;
    // Held by whoever listens; the listening ends when it goes.
    using Listening = std::shared_ptr<const Arrived>;

    // Emoji made in one frame: about half a millisecond each in a Release build, so a frame that
    // makes them keeps most of its 8 ms, and a keyboard's hundred are made in some 36 frames,
    // before a player who opens an editor can have paged to them. Two frames come first, each
    // with a few milliseconds of its own: the one that opens the font map (its fontconfig
    // matches, the keys' face and its metrics) and the one that makes the first picture through
    // it (the colour face, its metrics, its first glyph), alone.
    static constexpr size_t kPerFrame = 3;
    // cairo's holdovers pushed out in one frame once the pictures are made: all of them in nine
    // frames, a fraction of a millisecond each.
    static constexpr size_t kHoldoversPerFrame = 32;

    explicit KXComEmojiPictures(double scale);
    ~KXComEmojiPictures();

    // The one set at `scale` that every keyboard shares, so that editors open together hold one
    // copy of each picture, and a keyboard made after another finds them made or coming. Kept
    // while anyone holds it: once no keyboard lives, the pictures go. Main thread only.
    static std::shared_ptr<KXComEmojiPictures> shared(double scale);

    double scale() const { return scale_; }

    [[nodiscard]] Listening listen(Arrived arrived);

    // Rasterises those of `emoji` not asked for before, after those that were, handing them over
    // `batchSize` at a time.
    void rasterise(std::vector<std::string> emoji, size_t batchSize);

    // The picture of `emoji` once it has arrived.
    lx::ImageRef picture(const std::string& emoji) const;

private:
    struct Asked {
        std::string emoji;
        size_t batchSize;
    };

    // A frame's work: pictures while any are asked for, then the pushing-out. Answers whether
    // any is left.
    bool step();
    // Makes a frame's pictures; hands the batch over when it is full or nothing is left.
    void makeAFramesPictures();
    void openFonts();
    void pushOutAFramesHoldovers();
    void take(const Batch& batch);

    double scale_;
    std::vector<std::weak_ptr<const Arrived>> listeners_;
    std::map<std::string, lx::ImageRef> pictures_;
    // Every emoji asked for: made, failed or waiting.
    std::set<std::string> known_;
    std::deque<Asked> asked_;
    Batch batch_;
    // While pictures are being made.
    std::unique_ptr<lx::FontMap> fonts_;
    // Until the first picture is made through fonts_.
    bool fontsFresh_ = false;
    size_t holdoversToPush_ = 0;
    // Made with the first request, when a weak reference to this can be had.
    std::unique_ptr<lx::Ticker> ticker_;
};
