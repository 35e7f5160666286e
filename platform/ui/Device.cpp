/*
 * Keeps one process-wide Device behind a mutex, built on first use as the phone preset, and hands
 * out copies of it. set_current also sizes the shared scaled-image cache to the new screen's
 * pixels. named searches the three presets by name, and pixels_for turns points into rounded-up,
 * capped pixel counts at the device's scale.
 */
#include "platform/ui/Device.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/graphics/ScaledImageCache.h"

namespace lx {

namespace {

std::mutex& device_mutex() {
    static std::mutex mutex;
    return mutex;
}

// A function-local static, so the default is built on first use; callers hold device_mutex around
// every read and write.
Device& installed_device() {
    static Device device = Device::phone();
    return device;
}

}  // namespace

Device::Device(std::string name, UserInterfaceIdiom idiom, Size screen_size)
    : name_(std::move(name)), idiom_(idiom), screen_size_(screen_size) {}

Device Device::phone() {
    return Device("phone", UserInterfaceIdiom::Phone, {375, 667});
}

Device Device::phone_small() {
    return Device("phone-small", UserInterfaceIdiom::Phone, {320, 568});
}

Device Device::tablet() {
    return Device("tablet", UserInterfaceIdiom::Pad, {768, 1024});
}

std::optional<Device> Device::named(std::string_view name) {
    // Presets are built at the default scale of 2, so a Device returned here never carries a scale
    // set through with_scale.
    for (const Device& device : {phone(), phone_small(), tablet()}) {
        if (device.name() == name)
            return device;
    }
    return std::nullopt;
}

Device Device::current() {
    std::lock_guard lock(device_mutex());
    return installed_device();
}

void Device::set_current(const Device& device) {
    {
        std::lock_guard lock(device_mutex());
        installed_device() = device;
    }
    // The icons scaled for the screen take room in proportion to its pixels.
    const Size points = device.screen_size();
    // For the phone preset at scale 2 this asks for the capacity of a 750 by 1334 pixel screen.
    ScaledImageCache::shared().set_capacity(ScaledImageCache::capacity_for_screen(
        {points.width * device.scale(), points.height * device.scale()}));
}

PixelSize Device::pixels_for(Size points) const {
    // Zero, negative and NaN sizes all fall back to the screen size; the negated test is what
    // catches NaN.
    if (!(points.width > 0 && points.height > 0))
        points = screen_size_;
    // No bitmap is longer than 32767 pixels a side.
    const auto pixels = [this](double length) {
        // Rounds up, then caps: 100.2 points at scale 2 gives 201 pixels, and 20000 points gives
        // 32767.
        return static_cast<int>(std::min(std::ceil(length * scale_), 32767.0));
    };
    return {pixels(points.width), pixels(points.height)};
}

Device Device::with_scale(double scale) const {
    Device copy = *this;
    copy.scale_ = scale;
    return copy;
}

}  // namespace lx
