#pragma once

#include <string_view>

namespace lx {

// Whether the user let the app reach a device resource (the photo library, the camera).
enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

// "authorized", "denied", "restricted", "not_determined"; anything else reads as Authorized.
AuthorizationStatus authorization_status_from_text(std::string_view text);

}  // namespace lx
