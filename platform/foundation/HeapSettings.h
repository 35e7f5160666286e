#pragma once

#include <chrono>
#include <cstddef>

namespace lx {

// How glibc's allocator keeps the process's memory, set once at start-up before any thread.
// Every thread allocates from one arena, and each block of kMappedBlockBytes or more is a
// mapping of its own that goes back to the system when it is freed. glibc would otherwise raise
// that threshold to the size of every large mapped block freed (up to 32 MiB): after one
// progressive JPEG's coefficients, later buffers of that size come from the heap and stay
// resident once freed. A setting the user gave glibc in the environment (MALLOC_ARENA_MAX,
// MALLOC_MMAP_THRESHOLD_ or the same in GLIBC_TUNABLES) stands. The largest blocks of all, a
// progressive JPEG's coefficients, come from mappings the decodes keep while they follow one
// another (DecodeMappings), not from malloc.
class HeapSettings {
public:
    HeapSettings() = delete;

    static constexpr std::size_t kMappedBlockBytes = 1024 * 1024;

    static void apply();
    // Hands the heap's free pages back to the system once kFreedBetweenGiveBacks more have
    // been freed since it last did. Called after each frame: what a screen frees while it
    // builds (decodes, glyphs, rows) would otherwise stay resident, in holes of the one heap,
    // under the peak of what comes next. Looks at most every kLookEvery; each look counts
    // the heap's free blocks, and a give back walks them. Main thread only.
    static void give_back_what_was_freed();

    static constexpr std::size_t kFreedBetweenGiveBacks = 2 * 1024 * 1024;
    // How often at most it counts what was freed.
    static constexpr std::chrono::milliseconds kLookEvery{100};
};

}  // namespace lx
