#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace lx {

enum class UserInterfaceIdiom { Phone, Pad };

// The device the process pretends to run on: its idiom, its portrait screen size in points and
// the pixels per point the hosts render at. Chosen once at start-up (the `--device` option);
// readable from any thread. Setting it sizes the shared ScaledImageCache to the screen.
class Device {
public:
    static Device phone();        // 375 x 667
    static Device phone_small();  // 320 x 568
    static Device tablet();       // 768 x 1024
    // "phone", "phone-small" or "tablet"; nothing for any other name.
    static std::optional<Device> named(std::string_view name);

    static Device current();
    static void set_current(const Device& device);

    const std::string& name() const { return name_; }
    UserInterfaceIdiom idiom() const { return idiom_; }
    Size screen_size() const { return screen_size_; }
    double scale() const { return scale_; }
    Device with_scale(double scale) const;
    // The pixels `points` cover at this device's scale, rounded up; the screen's for an empty
    // size (a view not yet laid out shows nothing larger than the screen).
    PixelSize pixels_for(Size points) const;
    PixelSize screen_pixels() const { return pixels_for(screen_size_); }

private:
    Device(std::string name, UserInterfaceIdiom idiom, Size screen_size);

    std::string name_;
    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::Phone;
    Size screen_size_;
    double scale_ = 2;
};

}  // namespace lx
