#pragma once

#include <functional>
#include <optional>

#include "platform/graphics/OrientedImage.h"
#include "platform/photos/AuthorizationStatus.h"

namespace lx {

// The camera. This machine has none: has_camera answers false and take_photo gives nothing, so
// the editors take the path of a phone without one. A test may stand a camera in to walk the
// other path. Its authorisation still follows the platform's rules, so the permission alerts
// can be seen: what tests set, else the setting "camera_access". Any thread.
class CaptureDevice {
public:
    // A camera: each call is one shot, the photo as its sensor stores it.
    using Camera = std::function<OrientedImage()>;

    static bool has_camera();
    // A shot of the camera; nothing without one.
    static std::optional<OrientedImage> take_photo();
    // Stands the camera in for this process (tests); an empty one leaves the machine without.
    static void set_camera(Camera camera);

    static AuthorizationStatus authorization_status();
    // Overrides the setting for this process; nothing returns to the setting.
    static void set_authorization_status(std::optional<AuthorizationStatus> status);
};

}  // namespace lx
