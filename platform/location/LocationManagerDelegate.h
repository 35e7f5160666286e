#pragma once

#include <vector>

#include "platform/foundation/Error.h"
#include "platform/location/Location.h"

namespace lx {

class LocationManager;

// What a location manager tells its delegate, always on the main queue. Every operation is
// optional.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;

    // New fixes, the latest last.
    virtual void location_manager_did_update_locations(LocationManager&,
                                                       const std::vector<Location>&) {}
    // No fix could be had (LocationManager::errorDomain).
    virtual void location_manager_did_fail_with_error(LocationManager&, const Error&) {}
    // The user answered the authorisation question.
    virtual void location_manager_did_change_authorization(LocationManager&,
                                                           LocationAuthorization) {}
};

}  // namespace lx
