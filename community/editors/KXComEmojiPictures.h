#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Image.h"

// The pictures of a keyboard's emoji keys (KXComEmojiKeyButton::rasterise), made in the order
// asked and handed over a batch at a time. Text is laid out on the main thread only
// (docs/threads.md), so they are made there, a few in each turn of the run loop: a page of new
// emoji at once would cost a frame and more. Lives on the main thread; the steps hold only a
// weak reference, so the pictures of a keyboard that has gone are not made.
class KXComEmojiPictures : public std::enable_shared_from_this<KXComEmojiPictures> {
public:
    using Batch = std::vector<std::pair<std::string, lx::ImageRef>>;
    // Told of each batch that arrives, once it is kept.
    using Arrived = std::function<void(const Batch& batch)>;

    // Emoji made in one turn of the run loop: about 0.7 ms each.
    static constexpr size_t kPerTurn = 3;

    explicit KXComEmojiPictures(Arrived arrived) : arrived_(std::move(arrived)) {}

    // Rasterises `emoji` at `scale` after those asked before, handing them over `batchSize` at
    // a time.
    void rasterise(std::vector<std::string> emoji, double scale, size_t batchSize);

    // The picture of `emoji` once it has arrived.
    lx::ImageRef picture(const std::string& emoji) const;

private:
    struct Asked {
        std::string emoji;
        double scale;
        size_t batchSize;
    };

    void scheduleStep();
    // Makes the next few pictures; hands the batch over when it is full or nothing is left.
    void step();
    void take(const Batch& batch);

    Arrived arrived_;
    std::map<std::string, lx::ImageRef> pictures_;
    std::deque<Asked> asked_;
    Batch batch_;
    bool stepping_ = false;
};
