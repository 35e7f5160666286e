/*
 * Lists community users around one position, taken either from a preset `location` or from the
 * device's location updates. view_did_load either lists around `location` at once or makes the
 * location manager with this controller as its delegate. Appearing starts locating and
 * disappearing stops it, with onScreen_ gating startLocating. Each update turns the last fix into
 * a coordinate and relists through listNear when nothing has been listed yet or the fix is at
 * least distanceFilter metres from listedAt_. A failure forgets listedAt_ and empties the rows,
 * and every location callback brings the refused-location tip up to date.
 */
#include "community/users/KXComUserNearbyViewController.h"

#include <cmath>
#include <numbers>

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/Font.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"

// Only Restricted and Denied count as refused, so a user who has not been asked yet still gets
// located, and asked.
bool KXComUserNearbyViewController::checkNoLocationAuth() {
    const auto status = lx::LocationManager::authorization_status();
    return status == lx::LocationAuthorization::Restricted ||
           status == lx::LocationAuthorization::Denied;
}

// Great-circle distance by the haversine formula on a sphere of 6371000 m. For example, two points
// 0.001° of latitude apart on one meridian give dlat ≈ 1.745e-5 rad and sqrt(h) ≈ 8.73e-6, so the
// result is about 111 m, which is enough to relist.
double KXComUserNearbyViewController::metresBetween(const CommunityCoordinate& a,
                                                    const CommunityCoordinate& b) {
    constexpr double earth_radius = 6371000;
    constexpr double radians = std::numbers::pi / 180;
    const double dlat = (b.latitude - a.latitude) * radians;
    const double dlon = (b.longitude - a.longitude) * radians;
    const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(a.latitude * radians) * std::cos(b.latitude * radians) *
                         std::sin(dlon / 2) * std::sin(dlon / 2);
    // Rounding can push sqrt(h) slightly above 1 for nearly antipodal points, and asin of that
    // would be NaN; the min keeps it in range.
    return 2 * earth_radius * std::asin(std::min(1.0, std::sqrt(h)));
}

void KXComUserNearbyViewController::view_did_load() {
    KXComUserTableViewController::view_did_load();
    showDistance = true;
    KXComAddition::setForumUITitle(*this, title());
    // With a preset place no location manager is made, so startLocating and the guarded tip
    // updates do nothing.
    if (location) {
        listNear(*location);
        return;
    }
    // The manager is still made while location is refused, so a later permission change reaches
    // location_manager_did_change_authorization.
    if (checkNoLocationAuth())
        showNoLocationAuthTip();
    locationManager = lx::LocationManager::make();
    // The delegate is a pointer derived from shared_from_this, so the controller must already be
    // owned by a shared_ptr when its view loads.
    locationManager->set_delegate(std::static_pointer_cast<lx::LocationManagerDelegate>(
        std::static_pointer_cast<KXComUserNearbyViewController>(shared_from_this())));
}

void KXComUserNearbyViewController::view_will_appear(bool animated) {
    KXComUserTableViewController::view_will_appear(animated);
    // Must be set before startLocating, which returns early while the controller is off screen.
    onScreen_ = true;
    startLocating();
}

void KXComUserNearbyViewController::view_did_appear(bool animated) {
    KXComUserTableViewController::view_did_appear(animated);
    // The tip stands where the view's size on screen puts it.
    if (locationManager)
        updateLocationAuthTip();
}

void KXComUserNearbyViewController::view_will_disappear(bool animated) {
    KXComUserTableViewController::view_will_disappear(animated);
    onScreen_ = false;
    // Locating goes on only while the list is seen.
    if (locationManager)
        locationManager->stop_updating_location();
}

// Asks for the location only while the app is in use, and only while the user has not been
// asked; a refused location is not located at all until the user allows it.
void KXComUserNearbyViewController::startLocating() {
    // Does not restart while updates are already running, and does not locate while location is
    // refused.
    if (!locationManager || !onScreen_ || locationManager->is_updating() || checkNoLocationAuth())
        return;
    locationManager->request_when_in_use_authorization();
    locationManager->start_updating_location();
}

void KXComUserNearbyViewController::listNear(const CommunityCoordinate& where) {
    // Recorded before the request goes out, so later fixes are measured from this place.
    listedAt_ = where;
    // Undoes the scroll lock that a failed locating leaves behind.
    tableView()->set_scroll_enabled(true);
    // A list still loading for the old place must not mix its rows into the new ones.
    abandonRunningLoad();
    // A fresh request for this place, asking for 20 rows per page.
    fetchRequest = std::make_shared<NearbyUsersListRequest>(where, pageSize);
    isAutoStartLoadData = false;
    refreshNewDataFromServer({});
}

void KXComUserNearbyViewController::location_manager_did_update_locations(
    lx::LocationManager&,
    const std::vector<lx::Location>& locations) {
    // Only the last entry is used. With no listing yet it always lists; a fix 30 m away is
    // ignored, while one 111 m away relists.
    if (!locations.empty()) {
        const CommunityCoordinate here{locations.back().latitude, locations.back().longitude};
        if (!listedAt_ || metresBetween(*listedAt_, here) >= distanceFilter)
            listNear(here);
    }
    updateLocationAuthTip();
}

// listedAt_ is forgotten so the next fix lists again whatever its distance. The rows are emptied
// and scrolling stays off until listNear turns it back on.
void KXComUserNearbyViewController::location_manager_did_fail_with_error(
    lx::LocationManager& manager,
    const lx::Error&) {
    // The next appearance (or a permission given) locates again.
    manager.stop_updating_location();
    listedAt_.reset();
    abandonRunningLoad();
    dataArray.clear();
    tableView()->reload_data();
    tableView()->set_scroll_enabled(false);
    KXComShowToast::fetchFailWithNoticeMessage(
        KXComResources::string("fail to location", "定位失败"));
    updateLocationAuthTip();
}

void KXComUserNearbyViewController::location_manager_did_change_authorization(
    lx::LocationManager&,
    lx::LocationAuthorization) {
    // The tip is updated first; startLocating then does nothing if location is still refused or
    // the list is off screen.
    updateLocationAuthTip();
    startLocating();
}

// The label is made once and reused. On each call it is sized to the current view bounds and
// centred 50 points above the middle.
void KXComUserNearbyViewController::showNoLocationAuthTip() {
    if (!noLocationTip_) {
        noLocationTip_ = lx::View::make<lx::Label>(lx::Rect());
        noLocationTip_->set_text(KXComResources::string("cannotGetLocation_checkGPS",
                                                        "无法获取您的位置信息\n请检查GPS设置"));
        noLocationTip_->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
        noLocationTip_->set_font(lx::Font::system(15));
        noLocationTip_->set_number_of_lines(2);
        noLocationTip_->set_text_alignment(lx::TextAlignment::Center);
    }
    const lx::Rect bounds = view()->bounds();
    const lx::Size size = noLocationTip_->size_that_fits({bounds.width(), bounds.height()});
    noLocationTip_->set_frame({0, 0, size.width, size.height});
    noLocationTip_->set_center({bounds.width() / 2, bounds.height() / 2 - 50});
    view()->add_subview(noLocationTip_);
}

// Shows the tip while location is refused and takes it out otherwise, so the tip follows every
// change of permission.
void KXComUserNearbyViewController::updateLocationAuthTip() {
    if (checkNoLocationAuth())
        showNoLocationAuthTip();
    else if (noLocationTip_)
        noLocationTip_->remove_from_superview();
}
