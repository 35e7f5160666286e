#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "community/users/KXComUserTableViewController.h"
#include "platform/location/LocationManagerDelegate.h"
#include "services/community/CommunityLocation.h"

namespace lx {
class Label;
class LocationManager;
}  // namespace lx

// The community users near the device, each row with its distance. It locates the device while
// it is on screen (asking for the location only while the app is in use), lists the users near
// the first position and again whenever the device is 50 metres or more from where it last
// listed. While locating is refused a tip says so; a failed locating empties the list. Made
// with a `location` it lists around that place and never locates. Main thread only.
class KXComUserNearbyViewController : public KXComUserTableViewController,
                                      public lx::LocationManagerDelegate {
public:
    static constexpr int pageSize = 20;
    static constexpr double distanceFilter = 50;

    KXComUserNearbyViewController() = default;
    const char* class_name() const override { return "KXComUserNearbyViewController"; }

    // Set before the view loads to list around a place without locating.
    std::optional<CommunityCoordinate> location;
    // Made when the view loads (without `location`).
    std::shared_ptr<lx::LocationManager> locationManager;

    // Whether the user has refused the location (restricted or denied).
    static bool checkNoLocationAuth();
    void showNoLocationAuthTip();
    void updateLocationAuthTip();
    // Nothing until the tip was first needed.
    const std::shared_ptr<lx::Label>& noLocationTip() const { return noLocationTip_; }

    void location_manager_did_update_locations(lx::LocationManager& manager,
                                               const std::vector<lx::Location>& locations) override;
    void location_manager_did_fail_with_error(lx::LocationManager& manager,
                                              const lx::Error& error) override;
    void location_manager_did_change_authorization(lx::LocationManager& manager,
                                                   lx::LocationAuthorization status) override;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

private:
    void listNear(const CommunityCoordinate& where);
    void startLocating();
    // Metres between two positions on the earth.
    static double metresBetween(const CommunityCoordinate& a, const CommunityCoordinate& b);

    std::shared_ptr<lx::Label> noLocationTip_;
    // Where the rows were last asked for.
    std::optional<CommunityCoordinate> listedAt_;
    bool onScreen_ = false;
};
