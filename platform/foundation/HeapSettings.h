#pragma once

#include <cstddef>

namespace lx {

// How glibc's allocator keeps the process's memory, set once at start-up before any thread.
// Every thread allocates from one arena, and each block of kMappedBlockBytes or more is a
// mapping of its own that goes back to the system when it is freed. glibc would otherwise raise
// that threshold to the size of every large mapped block freed (up to 32 MiB): after one
// progressive JPEG's coefficients, later buffers of that size come from the heap and stay
// resident once freed.
class HeapSettings {
public:
    HeapSettings() = delete;

    static constexpr std::size_t kMappedBlockBytes = 1024 * 1024;

    static void apply();
};

}  // namespace lx
