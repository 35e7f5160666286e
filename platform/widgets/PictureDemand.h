#pragma once

#include <atomic>

#include "platform/graphics/DecodeBudget.h"

namespace lx {

// Who wants a picture that is loading, as its views stand now: on screen, hidden (out of every
// window: under a screen pushed over theirs, a cell in its reuse pool) or gone (released, given
// another address, cancelled). What is on screen goes first: a download no view wants any more
// is cancelled, and one whose views are all hidden gives its room and its turn to those on
// screen (the bodies' DecodeBudget, PictureLink). The load's owner sets it, the workers loading the
// picture read it. Safe from any thread.
class PictureDemand {
public:
    // In the order a download is served: the budgets' and the link's levels.
    using Level = DecodeBudget::Level;

    explicit PictureDemand(Level level = Level::OnScreen) : level_(level) {}
    PictureDemand(const PictureDemand&) = delete;
    PictureDemand& operator=(const PictureDemand&) = delete;

    Level level() const { return level_.load(); }
    // Stores the level and lets the bodies waiting for room look at theirs again.
    void set_level(Level level);

private:
    std::atomic<Level> level_;
};

}  // namespace lx
