#pragma once

#include <optional>

#include "platform/photos/AuthorizationStatus.h"

namespace lx {

// The camera. This machine has none: has_camera answers false, so the editors take the path of
// a phone without one. Its authorisation still follows the platform's rules, so the
// permission alerts can be seen: what tests set, else the setting "camera_access".
class CaptureDevice {
public:
    static bool has_camera() { return false; }

    static AuthorizationStatus authorization_status();
    // Overrides the setting for this process; nothing returns to the setting.
    static void set_authorization_status(std::optional<AuthorizationStatus> status);
};

}  // namespace lx
