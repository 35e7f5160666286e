/*
 * Keeps one weakly held picture set for each screen scale. rasterise queues emoji not asked for
 * before and starts a Ticker, which runs step each frame while step reports work left. The first
 * frame opens a font map, the next makes one picture, later frames make three each, and every full
 * batch goes to take, which stores the pictures and calls each live listener. Once the queue is
 * empty, the map is released and cairo's holdovers are pushed out over the following frames.
 */
#include "community/editors/KXComEmojiPictures.h"

#include <algorithm>

#include "community/editors/KXComEmojiKeyButton.h"
#include "platform/graphics/FontMap.h"
#include "platform/graphics/ScaledFontHoldovers.h"
#include "platform/graphics/TextBlock.h"
#include "platform/ui/Ticker.h"

KXComEmojiPictures::KXComEmojiPictures(double scale) : scale_(scale) {}

KXComEmojiPictures::~KXComEmojiPictures() = default;

std::shared_ptr<KXComEmojiPictures> KXComEmojiPictures::shared(double scale) {
    // A screen has a scale or two in a process's life, so the entries stay few.
    static std::map<double, std::weak_ptr<KXComEmojiPictures>> sets;
    // The first ask at a scale adds the slot; a slot whose set has gone gets a new set.
    auto& slot = sets[scale];
    auto set = slot.lock();
    if (!set) {
        set = std::make_shared<KXComEmojiPictures>(scale);
        slot = set;
    }
    return set;
}

KXComEmojiPictures::Listening KXComEmojiPictures::listen(Arrived arrived) {
    // Listeners that have ended are dropped whenever a new one is added.
    std::erase_if(listeners_, [](const auto& listener) { return listener.expired(); });
    auto listening = std::make_shared<const Arrived>(std::move(arrived));
    listeners_.push_back(listening);
    return listening;
}

void KXComEmojiPictures::rasterise(std::vector<std::string> emoji, size_t batchSize) {
    // A batch size of 0 is treated as 1.
    batchSize = std::max<size_t>(batchSize, 1);
    for (auto& text : emoji) {
        // known_ skips emoji asked for before, including a repeat within the same call.
        if (known_.insert(text).second)
            asked_.push_back({std::move(text), batchSize});
    }
    if (asked_.empty())
        return;
    // The ticker is made once, here rather than in the constructor, because weak_from_this needs
    // the set to be held by a shared pointer.
    if (!ticker_) {
        ticker_ = std::make_unique<lx::Ticker>([weak = weak_from_this()](double) {
            auto self = weak.lock();
            return self && self->step();
        });
    }
    // Started on every request, so a ticker that stopped once its work ran out starts again.
    ticker_->start();
}

bool KXComEmojiPictures::step() {
    if (!asked_.empty())
        makeAFramesPictures();
    else
        pushOutAFramesHoldovers();
    // Its answer, returned to the ticker, is true while pictures or holdovers remain.
    return !asked_.empty() || holdoversToPush_ > 0;
}

void KXComEmojiPictures::makeAFramesPictures() {
    // The frame that opens the map makes no pictures.
    if (!fonts_) {
        openFonts();
        return;
    }
    // One picture in the first frame after opening, then kPerFrame each frame.
    const size_t count = std::exchange(fontsFresh_, false) ? 1 : kPerFrame;
    for (size_t made = 0; made < count && !asked_.empty(); ++made) {
        Asked next = std::move(asked_.front());
        asked_.pop_front();
        batch_.emplace_back(next.emoji,
                            KXComEmojiKeyButton::rasterise(next.emoji, scale_, fonts_.get()));
        // 45 emoji at a batch size of 20 are handed over as 20, 20 and 5.
        if (batch_.size() >= next.batchSize || asked_.empty())
            take(std::exchange(batch_, {}));
    }
    // The map goes as soon as the last picture is made, and pushing out the holdovers starts in
    // the next frame.
    if (asked_.empty()) {
        fonts_.reset();
        holdoversToPush_ = lx::ScaledFontHoldovers::kCount;
    }
}

void KXComEmojiPictures::openFonts() {
    fonts_ = std::make_unique<lx::FontMap>();
    fontsFresh_ = true;
    // A map opens its fonts at the first text laid out through it.
    const lx::TextBlock opening("0", KXComEmojiKeyButton::font(), nullptr, lx::TextContainer{0, 1},
                                fonts_.get());
}

void KXComEmojiPictures::pushOutAFramesHoldovers() {
    // Counts down by kHoldoversPerFrame; step reports no work once it reaches zero.
    const size_t count = std::min(holdoversToPush_, kHoldoversPerFrame);
    lx::ScaledFontHoldovers::push_out(count);
    holdoversToPush_ -= count;
}

lx::ImageRef KXComEmojiPictures::picture(const std::string& emoji) const {
    const auto found = pictures_.find(emoji);
    // Null until the emoji's picture has arrived, and also when making it failed.
    return found == pictures_.end() ? nullptr : found->second;
}

void KXComEmojiPictures::take(const Batch& batch) {
    for (const auto& [emoji, picture] : batch) {
        // A failed picture is not stored, but it still reaches listeners in the batch.
        if (picture)
            pictures_[emoji] = picture;
    }
    // Held for the call: a listener may end its own or another's listening meanwhile.
    std::vector<Listening> listening;
    for (const auto& listener : listeners_) {
        if (auto held = listener.lock())
            listening.push_back(std::move(held));
    }
    for (const auto& arrived : listening) {
        // An empty function is skipped.
        if (*arrived)
            (*arrived)(batch);
    }
}
