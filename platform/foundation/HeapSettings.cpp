#include "platform/foundation/HeapSettings.h"

#include <malloc.h>

namespace lx {

void HeapSettings::apply() {
    // An arena of its own would keep what each burst on a pool thread freed (decoding, the
    // seed, pages of posts), over a megabyte at the peak, and the threads are too few for the
    // shared lock to show.
    ::mallopt(M_ARENA_MAX, 1);
    // Setting the threshold also stops glibc from moving it. Below it, the blocks a list churns
    // (thumbnails, rows) are reused from the heap rather than mapped and touched afresh.
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes));
}

}  // namespace lx
