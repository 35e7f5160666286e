/*
 * Checks that the shared scaled-image cache's capacity follows the current device, growing for a
 * larger, denser screen.
 */
#include "platform/ui/Device.h"

#include <gtest/gtest.h>

#include "platform/graphics/ScaledImageCache.h"

namespace lx {
namespace {

TEST(DeviceTest, SizesTheScaledIconCacheToItsScreen) {
    // Saved so that the last line puts the device back for other tests.
    const Device saved = Device::current();
    auto& cache = ScaledImageCache::shared();
    Device::set_current(Device::phone());
    const std::size_t phone = cache.capacity();
    EXPECT_EQ(phone, ScaledImageCache::capacity_for_screen({750, 1334}));
    Device::set_current(Device::tablet().with_scale(3));
    EXPECT_EQ(cache.capacity(), ScaledImageCache::capacity_for_screen({2304, 3072}));
    EXPECT_GT(cache.capacity(), 5 * phone);
    Device::set_current(saved);
}

}  // namespace
}  // namespace lx
