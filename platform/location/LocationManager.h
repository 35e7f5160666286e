#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/location/Location.h"
#include "platform/location/LocationManagerDelegate.h"

namespace lx {

// The device's position, standing in for the phone's location service. The position is the
// setting "device_location" ("latitude,longitude"); it does not move while the app runs, so a
// manager that is updating reports one fix per start. The authorisation is process-wide and set
// by whoever plays the user (the host, a test); asking for it when it is not determined gets the
// answer set with set_authorization_answer. Fixes, failures and answers reach the delegate (held
// weakly) on the main queue, never inside the call that caused them; the setting is read off the
// main thread. Made with make(); main thread only.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static constexpr const char* errorDomain = "lx.location";
    enum ErrorCode : int { LocationUnknown = 0, Denied = 1 };
    static constexpr const char* positionSetting = "device_location";

    static std::shared_ptr<LocationManager> make() {
        return std::shared_ptr<LocationManager>(new LocationManager());
    }

    static LocationAuthorization authorization_status();
    // Whether the device's location services are on; the user may switch them off for every
    // app. On unless set otherwise. While they are off, updating fails as refused.
    static bool location_services_enabled();
    static void set_location_services_enabled(bool enabled);
    static void set_authorization_status(LocationAuthorization status);
    // What the user answers the next question; allowing when in use unless set otherwise.
    static void set_authorization_answer(LocationAuthorization answer);
    // The position a setting text names; nothing for a text that is not two numbers in range.
    static std::optional<Location> parse_position(std::string_view text);

    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
    void set_delegate(std::weak_ptr<LocationManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Asks the user once, while the authorisation is not determined; otherwise nothing.
    void request_when_in_use_authorization();
    // Reports a fix once the app is allowed (at once when it already is), or fails with Denied
    // when it is denied or restricted.
    void start_updating_location();
    // Drops every report still on its way.
    void stop_updating_location();
    bool is_updating() const { return updating_; }
    // The last fix reported.
    const std::optional<Location>& location() const { return location_; }

private:
    LocationManager() = default;
    void locate();
    void fail(ErrorCode code);
    void answer_question();

    std::weak_ptr<LocationManagerDelegate> delegate_;
    std::optional<Location> location_;
    bool updating_ = false;
    // Tells a report on its way whether the start that sent it is still the current one.
    uint64_t run_ = 0;
};

}  // namespace lx
