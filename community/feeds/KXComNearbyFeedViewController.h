#pragma once

#include <memory>
#include <optional>
#include <string>

#include "community/feeds/KXComFeedTableViewController.h"
#include "platform/location/LocationManagerDelegate.h"
#include "services/community/CommunityLocation.h"

namespace lx {
class LocationManager;
}

// The posts near a place, each row with its distance. Opened from a post's place it lists at
// once; made without a place it locates the user first: it asks for the location only while the
// app is in use (once, when the user has not been asked), takes the first fix and stops, and stops
// too when it leaves the screen. When the user has refused the location it says so and does not
// locate.
class KXComNearbyFeedViewController : public KXComFeedTableViewController,
                                      public lx::LocationManagerDelegate {
public:
    static constexpr int kPageSize = 20;

    KXComNearbyFeedViewController() = default;
    KXComNearbyFeedViewController(std::optional<CommunityCoordinate> location, std::string title);
    // The place a post's location tap shows: the post's own, else the forwarded post's; nothing
    // for a removed post or one without a place.
    static std::shared_ptr<CommunityLocation> placeOfFeed(
        const std::shared_ptr<CommunityFeed>& feed);
    const char* class_name() const override { return "KXComNearbyFeedViewController"; }

    // Only while it has to locate the user.
    std::shared_ptr<lx::LocationManager> locationManager;
    std::optional<CommunityCoordinate> location;

    void location_manager_did_update_locations(lx::LocationManager& manager,
                                               const std::vector<lx::Location>& locations) override;
    void location_manager_did_fail_with_error(lx::LocationManager& manager,
                                              const lx::Error& error) override;
    void location_manager_did_change_authorization(lx::LocationManager& manager,
                                                   lx::LocationAuthorization status) override;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

private:
    void listNear(const CommunityCoordinate& where);
    void showNotAllowed();
};
