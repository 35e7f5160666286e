#include "platform/photos/CaptureDevice.h"

#include <mutex>

#include "platform/foundation/Settings.h"

namespace lx {

namespace {

std::mutex& camera_mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::optional<AuthorizationStatus>& camera_status_override() {
    static auto* status = new std::optional<AuthorizationStatus>;
    return *status;
}

CaptureDevice::Camera& stand_in_camera() {
    static auto* camera = new CaptureDevice::Camera;
    return *camera;
}

}  // namespace

bool CaptureDevice::has_camera() {
    std::lock_guard lock(camera_mutex());
    // True exactly when the stored function holds a callable target.
    return static_cast<bool>(stand_in_camera());
}

std::optional<OrientedImage> CaptureDevice::take_photo() {
    Camera camera;
    {
        std::lock_guard lock(camera_mutex());
        // The camera is copied, so a set_camera arriving during the shot neither changes nor
        // destroys the one that is running.
        camera = stand_in_camera();
    }
    // The shot runs outside the lock: a camera may take its time.
    if (!camera)
        return std::nullopt;
    return camera();
}

void CaptureDevice::set_camera(Camera camera) {
    std::lock_guard lock(camera_mutex());
    stand_in_camera() = std::move(camera);
}

AuthorizationStatus CaptureDevice::authorization_status() {
    {
        std::lock_guard lock(camera_mutex());
        if (camera_status_override())
            return *camera_status_override();
    }
    // The setting is read outside the lock, and only when no override is set.
    return authorization_status_from_text(Settings::shared().string("camera_access"));
}

void CaptureDevice::set_authorization_status(std::optional<AuthorizationStatus> status) {
    std::lock_guard lock(camera_mutex());
    camera_status_override() = status;
}

}  // namespace lx
