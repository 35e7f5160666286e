#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

TEST(HeapSettingsTest, AnotherThreadAllocatesFromTheOneArena) {
    lx::HeapSettings::apply();
    std::thread([] { std::free(allocate(64)); }).join();

    char* report = nullptr;
    std::size_t length = 0;
    FILE* stream = ::open_memstream(&report, &length);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(::malloc_info(0, stream), 0);
    std::fclose(stream);
    const std::string text(report, length);
    std::free(report);
    EXPECT_NE(text.find("<heap nr=\"0\">"), std::string::npos);
    EXPECT_EQ(text.find("<heap nr=\"1\">"), std::string::npos);
}

}  // namespace
