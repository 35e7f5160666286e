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

// Within a burst a block given back serves the next one where it stands, cut or grown to its
// size and zeroed again (a mapping that moved would carry another's pages, unseen by a
// sanitizer); when the burst ends its pages go back to the system.
TEST(DecodeMappingsTest, ABurstReusesItsMappingsInPlaceZeroedAndHandsThemBackAtItsEnd) {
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
            start = block->data();
        }
        EXPECT_EQ(mappings.kept_bytes(), 10 * kMiB);
        for (const std::size_t bytes : {6 * kMiB, 12 * kMiB + 1}) {
            SCOPED_TRACE(bytes);
            const auto block = mappings.take(bytes);
            ASSERT_TRUE(block);
            EXPECT_EQ(block->data(), start);
            EXPECT_GE(block->size(), bytes);
            EXPECT_EQ(mappings.kept_bytes(), 0u);
            EXPECT_EQ(mappings.mapped_bytes(), block->size());
            EXPECT_TRUE(all_zero(*block));
            scribble(*block);
            size = block->size();
        }
        EXPECT_TRUE(mapped(start, size));
    }
    EXPECT_EQ(mappings.mapped_bytes(), 0u);
    EXPECT_FALSE(mapped(start, size));
}

// Outside a burst nothing is kept. Within one, what is kept idle with the blocks in use stays
// within the bound, and a block taken comes from the idle mapping that serves it best while
// the other idle ones go: they stood on room the budget had free, which the decode taking the
// block may have been granted. A decode that takes no block hands them all back.
TEST(DecodeMappingsTest, KeepsIdleOnlyWithinItsBoundAndUntilTheNextDecodeIsGranted) {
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
        // The 8 serves it; the 30 goes.
        const auto block = mappings.take(5 * kMiB);
        ASSERT_TRUE(block);
        EXPECT_EQ(mappings.kept_bytes(), 0u);
        EXPECT_EQ(mappings.mapped_bytes(), 5 * kMiB);
    }
    EXPECT_EQ(mappings.kept_bytes(), 5 * kMiB);
    mappings.hand_back_idle();
    EXPECT_EQ(mappings.mapped_bytes(), 0u);
}

}  // namespace
}  // namespace lx
