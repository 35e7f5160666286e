#include "community/editors/KXComEmojiPictures.h"

#include <algorithm>

#include "community/editors/KXComEmojiKeyButton.h"
#include "platform/dispatch/DispatchQueue.h"

void KXComEmojiPictures::rasterise(std::vector<std::string> emoji, double scale, size_t batchSize) {
    batchSize = std::max<size_t>(batchSize, 1);
    std::weak_ptr<KXComEmojiPictures> weak = weak_from_this();
    lx::DispatchQueue::global()->async([weak, emoji = std::move(emoji), scale, batchSize] {
        for (size_t start = 0; start < emoji.size(); start += batchSize) {
            // Only looked at here: the owner is never kept alive, nor let go, on this thread.
            if (weak.expired())
                return;
            Batch batch;
            const size_t end = std::min(emoji.size(), start + batchSize);
            for (size_t i = start; i < end; ++i)
                batch.emplace_back(emoji[i], KXComEmojiKeyButton::rasterise(emoji[i], scale));
            lx::main_async([weak, batch = std::move(batch)] {
                if (auto self = weak.lock())
                    self->take(batch);
            });
        }
    });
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
