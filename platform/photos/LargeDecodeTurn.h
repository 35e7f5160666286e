#pragma once

namespace lx {

// A decode's turn among those over a tile's budget (a progressive photo's full-screen picture
// costs up to Asset::kMaxFullScreenDecodeBytes): one such decode runs at a time in the process,
// so two editors and the crop screen asking at once hold one of them, not three. Made, it
// waits for the decode before it to end, marked as waiting (ThreadPool::BlockingScope) so a
// pool worker waiting here does not hold up the queued tasks; gone, it hands the turn to the
// first decode waiting, which its pool counts as computing from then on, before its thread has
// woken (a headless frame waits for it).
class LargeDecodeTurn {
public:
    LargeDecodeTurn();
    ~LargeDecodeTurn();
    LargeDecodeTurn(const LargeDecodeTurn&) = delete;
    LargeDecodeTurn& operator=(const LargeDecodeTurn&) = delete;
};

}  // namespace lx
