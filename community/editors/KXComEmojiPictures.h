#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Image.h"

// The pictures of a keyboard's emoji keys (KXComEmojiKeyButton::rasterise), made on the global
// queue in the order asked and handed to the main thread a batch at a time. The object lives
// on the main thread; the worker holds only a weak reference, so the pictures of a keyboard
// that has gone are not made, and nothing made is handed over.
class KXComEmojiPictures : public std::enable_shared_from_this<KXComEmojiPictures> {
public:
    using Batch = std::vector<std::pair<std::string, lx::ImageRef>>;
    // Told on the main thread of each batch that arrives, once it is kept.
    using Arrived = std::function<void(const Batch& batch)>;

    explicit KXComEmojiPictures(Arrived arrived) : arrived_(std::move(arrived)) {}

    // Rasterises `emoji` at `scale`, `batchSize` at a time.
    void rasterise(std::vector<std::string> emoji, double scale, size_t batchSize);

    // The picture of `emoji` once it has arrived.
    lx::ImageRef picture(const std::string& emoji) const;

private:
    void take(const Batch& batch);

    Arrived arrived_;
    std::map<std::string, lx::ImageRef> pictures_;
};
