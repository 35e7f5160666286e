#pragma once

namespace lx {

// A position on the earth, as the location manager reports it.
struct Location {
    double latitude = 0;
    double longitude = 0;
};

// What the user has allowed the app, process-wide. There is no "always": the app may locate the
// user only while it is in use.
enum class LocationAuthorization { NotDetermined, Restricted, Denied, WhenInUse };

}  // namespace lx
