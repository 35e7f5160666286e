#include "community/editors/KXComEmojiPictures.h"

#include <algorithm>

#include "community/editors/KXComEmojiKeyButton.h"
#include "platform/ui/Ticker.h"

KXComEmojiPictures::KXComEmojiPictures(Arrived arrived) : arrived_(std::move(arrived)) {}

KXComEmojiPictures::~KXComEmojiPictures() = default;

void KXComEmojiPictures::rasterise(std::vector<std::string> emoji, double scale, size_t batchSize) {
    batchSize = std::max<size_t>(batchSize, 1);
    for (auto& text : emoji)
        asked_.push_back({std::move(text), scale, batchSize});
    if (asked_.empty())
        return;
    if (!ticker_) {
        ticker_ = std::make_unique<lx::Ticker>([weak = weak_from_this()](double) {
            auto self = weak.lock();
            return self && self->step();
        });
    }
    ticker_->start();
}

bool KXComEmojiPictures::step() {
    for (size_t made = 0; made < kPerFrame && !asked_.empty(); ++made) {
        Asked next = std::move(asked_.front());
        asked_.pop_front();
        batch_.emplace_back(next.emoji, KXComEmojiKeyButton::rasterise(next.emoji, next.scale));
        if (batch_.size() >= next.batchSize || asked_.empty())
            take(std::exchange(batch_, {}));
    }
    return !asked_.empty();
}

lx::ImageRef KXComEmojiPictures::picture(const std::string& emoji) const {
    const auto found = pictures_.find(emoji);
    return found == pictures_.end() ? nullptr : found->second;
}

void KXComEmojiPictures::take(const Batch& batch) {
    for (const auto& [emoji, picture] : batch) {
        if (picture)
            pictures_[emoji] = picture;
    }
    if (arrived_)
        arrived_(batch);
}
