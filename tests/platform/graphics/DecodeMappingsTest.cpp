#include "platform/graphics/DecodeMappings.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace lx {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

bool all_zero(const DecodeMappings::Block& block) {
    return std::all_of(block.data(), block.data() + block.size(),
                       [](std::byte b) { return b == std::byte{0}; });
}

void scribble(const DecodeMappings::Block& block) {
    std::memset(block.data(), 0xAB, block.size());
}

// Whether the system still maps any of the pages at `start`.
bool mapped(std::byte* start, std::size_t size) {
    std::vector<unsigned char> resident(size / 4096 + 1);
    return ::mincore(start, size, resident.data()) == 0 || errno != ENOMEM;
}

// Within a burst a block given back serves the next one, cut or grown to its size and zeroed
// again; when the burst ends its pages go back to the system.
TEST(DecodeMappingsTest, ABurstReusesItsMappingsZeroedAndHandsThemBackAtItsEnd) {
    DecodeMappings mappings(64 * kMiB);
    std::byte* start = nullptr;
    std::size_t size = 0;
    {
        const auto burst = mappings.start_burst();
        {
            const auto block = mappings.take(10 * kMiB);
            ASSERT_TRUE(block);
            EXPECT_TRUE(all_zero(*block));
            scribble(*block);
        }
        EXPECT_EQ(mappings.kept_bytes(), 10 * kMiB);
        for (const std::size_t bytes : {6 * kMiB, 12 * kMiB + 1}) {
            SCOPED_TRACE(bytes);
            const auto block = mappings.take(bytes);
            ASSERT_TRUE(block);
            EXPECT_GE(block->size(), bytes);
            EXPECT_EQ(mappings.kept_bytes(), 0u);
            EXPECT_EQ(mappings.mapped_bytes(), block->size());
            EXPECT_TRUE(all_zero(*block));
            scribble(*block);
            start = block->data();
            size = block->size();
        }
        EXPECT_TRUE(mapped(start, size));
    }
    EXPECT_EQ(mappings.mapped_bytes(), 0u);
    EXPECT_FALSE(mapped(start, size));
}

// Outside a burst nothing is kept; within one, what is kept idle together with the blocks in
// use stays within the bound (idle pages never come on top of what the decodes in flight hold),
// and the smallest mapping that holds a block serves it.
TEST(DecodeMappingsTest, KeepsNothingOutsideABurstAndNoMoreThanItsBoundWithin) {
    DecodeMappings mappings(50 * kMiB);
    {
        const auto block = mappings.take(kMiB);
        ASSERT_TRUE(block);
    }
    EXPECT_EQ(mappings.mapped_bytes(), 0u);

    const auto burst = mappings.start_burst();
    {
        auto first = mappings.take(40 * kMiB);
        auto second = mappings.take(8 * kMiB);
        auto third = mappings.take(30 * kMiB);
        ASSERT_TRUE(first && second && third);
        EXPECT_EQ(mappings.mapped_bytes(), 78 * kMiB);
        // 40 beside the 38 still in use would pass 50; 8 and then 30 are kept.
        first.reset();
        EXPECT_EQ(mappings.mapped_bytes(), 38 * kMiB);
        second.reset();
        third.reset();
    }
    EXPECT_EQ(mappings.kept_bytes(), 38 * kMiB);
    {
        const auto block = mappings.take(5 * kMiB);
        ASSERT_TRUE(block);
        EXPECT_EQ(mappings.kept_bytes(), 30 * kMiB);
        EXPECT_EQ(mappings.mapped_bytes(), 35 * kMiB);
    }
    // The 30 grown to 46 serves it; the idle 5 beside it would pass 50 and goes.
    const auto block = mappings.take(46 * kMiB);
    ASSERT_TRUE(block);
    EXPECT_EQ(mappings.kept_bytes(), 0u);
    EXPECT_EQ(mappings.mapped_bytes(), 46 * kMiB);
}

}  // namespace
}  // namespace lx
