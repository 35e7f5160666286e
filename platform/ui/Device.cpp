#include "platform/ui/Device.h"

#include <mutex>

#include "platform/graphics/ScaledImageCache.h"

namespace lx {

namespace {

std::mutex& device_mutex() {
    static std::mutex mutex;
    return mutex;
}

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
    ScaledImageCache::shared().set_capacity(ScaledImageCache::capacity_for_screen(
        {points.width * device.scale(), points.height * device.scale()}));
}

Device Device::with_scale(double scale) const {
    Device copy = *this;
    copy.scale_ = scale;
    return copy;
}

}  // namespace lx
