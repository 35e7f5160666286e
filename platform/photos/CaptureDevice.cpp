#include "platform/photos/CaptureDevice.h"

#include <mutex>

#include "platform/foundation/Settings.h"

namespace lx {

namespace {

std::mutex& camera_override_mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::optional<AuthorizationStatus>& camera_status_override() {
    static auto* status = new std::optional<AuthorizationStatus>;
    return *status;
}

}  // namespace

AuthorizationStatus CaptureDevice::authorization_status() {
    {
        std::lock_guard lock(camera_override_mutex());
        if (camera_status_override())
            return *camera_status_override();
    }
    return authorization_status_from_text(Settings::shared().string("camera_access"));
}

void CaptureDevice::set_authorization_status(std::optional<AuthorizationStatus> status) {
    std::lock_guard lock(camera_override_mutex());
    camera_status_override() = status;
}

}  // namespace lx
