/*
 * Maps the setting's text to a status by exact, case-sensitive match; any other text, "Denied"
 * among it, reads as Authorized.
 */
#include "platform/photos/AuthorizationStatus.h"

namespace lx {

AuthorizationStatus authorization_status_from_text(std::string_view text) {
    if (text == "denied")
        return AuthorizationStatus::Denied;
    if (text == "restricted")
        return AuthorizationStatus::Restricted;
    if (text == "not_determined")
        return AuthorizationStatus::NotDetermined;
    return AuthorizationStatus::Authorized;
}

}  // namespace lx
