#include "platform/foundation/HeapSettings.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace lx {

namespace {

// Whether the user gave glibc a setting in the environment, by its own variable or among the
// tunables: glibc has read it already, and it stands.
bool set_by_user(const char* variable, std::string_view tunable) {
    if (std::getenv(variable))
        return true;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (!tunables)
        return false;
    std::string_view rest = tunables;
    while (!rest.empty()) {
        const std::size_t end = rest.find(':');
        const std::string_view item = rest.substr(0, end);
        if (item.starts_with(tunable) && item.substr(tunable.size()).starts_with('='))
            return true;
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return false;
}

}  // namespace

void HeapSettings::apply() {
    // An arena of its own would keep what each burst on a pool thread freed (decoding, the
    // seed, pages of posts), over a megabyte at the peak, and the threads are too few for the
    // shared lock to show.
    if (!set_by_user("MALLOC_ARENA_MAX", "glibc.malloc.arena_max"))
        ::mallopt(M_ARENA_MAX, 1);
    // Setting the threshold also stops glibc from moving it. Below it, the blocks a list churns
    // (thumbnails, rows) are reused from the heap rather than mapped and touched afresh.
    if (!set_by_user("MALLOC_MMAP_THRESHOLD_", "glibc.malloc.mmap_threshold"))
        ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes));
}

void HeapSettings::give_back_what_was_freed() {
    // Counting the free bytes walks every free block under the heap's lock: a few times a
    // second, not at every frame.
    static std::optional<std::chrono::steady_clock::time_point> looked;
    const auto now = std::chrono::steady_clock::now();
    if (looked && now - *looked < kLookEvery)
        return;
    looked = now;
    // Free bytes stay counted once their pages are given back: the count since the last give
    // back is what tells.
    static std::size_t free_after_last = 0;
    const std::size_t free_now = ::mallinfo2().fordblks;
    free_after_last = std::min(free_after_last, free_now);
    if (free_now < free_after_last + kFreedBetweenGiveBacks)
        return;
    ::malloc_trim(0);
    free_after_last = ::mallinfo2().fordblks;
}

}  // namespace lx
