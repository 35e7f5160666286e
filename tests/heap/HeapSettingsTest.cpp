#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/foundation/HeapSettings.h"

namespace {

// The bytes the allocator holds in mappings of their own.
std::size_t mapped_bytes() {
    return ::mallinfo2().hblkhd;
}

// A block the compiler may not fold away with its free, its pages touched.
void* allocate(std::size_t size) {
    void* block = std::malloc(size);
    std::memset(block, 1, size);
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

// Sizes from the threshold up to glibc's own largest moving threshold (32 MiB): a screen's
// pixels, a photo's coefficients.
class LargeBlockTest : public testing::TestWithParam<std::size_t> {};

TEST_P(LargeBlockTest, ALargeBlockAskedForAgainAfterOneFreedIsAMappingGivenBack) {
    lx::HeapSettings::apply();
    const std::size_t size = GetParam();
    std::free(allocate(size));

    const std::size_t before = mapped_bytes();
    void* again = allocate(size);
    EXPECT_GE(mapped_bytes(), before + size);
    std::free(again);
    EXPECT_EQ(mapped_bytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Sizes,
                         LargeBlockTest,
                         testing::Values(lx::HeapSettings::kMappedBlockBytes, 4u << 20, 24u << 20));

// The arenas' part of glibc's own report on its heap.
std::string heap_report() {
    char* report = nullptr;
    std::size_t length = 0;
    FILE* stream = ::open_memstream(&report, &length);
    if (!stream)
        return {};
    ::malloc_info(0, stream);
    std::fclose(stream);
    std::string text(report, length);
    std::free(report);
    return text;
}

bool has_second_arena() {
    return heap_report().find("<heap nr=\"1\">") != std::string::npos;
}

TEST(HeapSettingsTest, AnotherThreadAllocatesFromTheOneArena) {
    lx::HeapSettings::apply();
    std::thread([] { std::free(allocate(64)); }).join();

    EXPECT_NE(heap_report().find("<heap nr=\"0\">"), std::string::npos);
    EXPECT_FALSE(has_second_arena());
}

// The process's resident bytes.
std::size_t resident_bytes() {
    long pages = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? static_cast<std::size_t>(resident) * ::sysconf(_SC_PAGESIZE) : 0;
}

// Blocks a screen freed in the middle of the heap stay resident until they are given back: once
// enough was freed, the next give back returns them. In a child process, whose heap the holes
// leave behind (a block of the mapped size would be served from them).
TEST(HeapSettingsTest, WhatWasFreedInTheHeapGoesBackOnceEnoughWas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            lx::HeapSettings::apply();
            std::vector<void*> blocks;
            for (int i = 0; i < 256; ++i)
                blocks.push_back(allocate(64 * 1024));  // 16 MiB, under the mapped blocks' size
            void* above = allocate(64);  // keeps them from the top, which free() trims itself
            for (void* block : blocks)
                std::free(block);
            const std::size_t held = resident_bytes();
            lx::HeapSettings::give_back_what_was_freed();
            const bool given_back = resident_bytes() + 8 * 1024 * 1024 < held;
            std::free(above);
            std::_Exit(given_back ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// What the user told glibc in the environment stands: glibc reads it as the process starts, so
// each case runs in a program started afresh with it (a death test re-executes this one).
TEST(HeapSettingsTest, LeavesWhatTheUserSetInTheEnvironmentAlone) {
    struct Case {
        const char* variable;
        const char* value;
        // Whether the process still follows the user's setting after apply().
        std::function<bool()> holds;
    };
    // A block well under the user's threshold of 32 MiB comes from the heap, not a mapping.
    const auto heap_block = [] {
        const std::size_t before = mapped_bytes();
        void* block = allocate(4u << 20);
        const bool from_heap = mapped_bytes() == before;
        std::free(block);
        return from_heap;
    };
    const auto another_arena = [] {
        std::thread([] { std::free(allocate(64)); }).join();
        return has_second_arena();
    };
    const Case cases[] = {
        {"MALLOC_MMAP_THRESHOLD_", "33554432", heap_block},
        {"GLIBC_TUNABLES", "glibc.malloc.check=0:glibc.malloc.mmap_threshold=33554432", heap_block},
        {"MALLOC_ARENA_MAX", "4", another_arena},
        {"GLIBC_TUNABLES", "glibc.malloc.arena_max=4", another_arena},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        ASSERT_EQ(::setenv(c.variable, c.value, 1), 0);
        EXPECT_EXIT(
            {
                lx::HeapSettings::apply();
                std::_Exit(c.holds() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
        ::unsetenv(c.variable);
    }
}

}  // namespace
