/*
 * Shows the posts near a place, with their distances, either at once for a given coordinate or
 * after one location fix from a location manager the screen makes itself. view_did_load picks the
 * path. The manager's delegate callbacks pass the first fix to listNear, which builds the nearby
 * request and starts the first load. fetchRequest stays empty until a place has been listed, and
 * view_will_appear checks it before it resumes locating.
 */
#include "community/feeds/KXComNearbyFeedViewController.h"

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/AlertView.h"
#include "services/community/CommunityListRequests.h"

namespace {

// Only Denied and Restricted count here. A status not yet determined is not refused, so it still
// leads to an authorization request.
bool refused(lx::LocationAuthorization status) {
    return status == lx::LocationAuthorization::Denied ||
           status == lx::LocationAuthorization::Restricted;
}

}  // namespace

KXComNearbyFeedViewController::KXComNearbyFeedViewController(
    std::optional<CommunityCoordinate> location,
    std::string title)
    : location(location) {
    set_title(std::move(title));
}

std::shared_ptr<CommunityLocation> KXComNearbyFeedViewController::placeOfFeed(
    const std::shared_ptr<CommunityFeed>& feed) {
    // Every status ordered at or after DeletedByAuthor counts as removed, so such a post shows no
    // place even if it has one.
    if (!feed || feed->status >= CommunityFeed::DeletedByAuthor)
        return nullptr;
    auto place = feed->locationModel();
    if (!place && feed->origin_feed)
        place = feed->origin_feed->locationModel();
    return place;
}

void KXComNearbyFeedViewController::view_did_load() {
    KXComFeedTableViewController::view_did_load();
    isDisplayDistance = true;
    KXComAddition::setTitleViewWithTitle(*this, title());
    set_title("");
    // With a given place no location manager is made, so the appear and disappear hooks do nothing
    // for this screen.
    if (location) {
        listNear(*location);
        return;
    }
    if (refused(lx::LocationManager::authorization_status())) {
        showNotAllowed();
        return;
    }
    locationManager = lx::LocationManager::make();
    // self_ptr is cast to this class first and then to the delegate base, so the manager gets the
    // delegate part of this same object.
    locationManager->set_delegate(std::static_pointer_cast<lx::LocationManagerDelegate>(
        std::static_pointer_cast<KXComNearbyFeedViewController>(self_ptr())));
    locationManager->request_when_in_use_authorization();
    locationManager->start_updating_location();
}

void KXComNearbyFeedViewController::view_will_appear(bool animated) {
    KXComFeedTableViewController::view_will_appear(animated);
    // Back on screen before the first fix came: take locating up again.
    if (locationManager && !fetchRequest && !locationManager->is_updating() &&
        !refused(lx::LocationManager::authorization_status()))
        locationManager->start_updating_location();
}

void KXComNearbyFeedViewController::view_will_disappear(bool animated) {
    KXComFeedTableViewController::view_will_disappear(animated);
    if (locationManager)
        locationManager->stop_updating_location();
}

void KXComNearbyFeedViewController::listNear(const CommunityCoordinate& where) {
    fetchRequest = std::make_shared<NearbyFeedsListRequest>(where, kPageSize);
    // This refresh is the first load.
    isAutoStartLoadData = false;
    refreshNewDataFromServer({});
}

void KXComNearbyFeedViewController::showNotAllowed() {
    auto alert = lx::View::make<lx::AlertView>(
        "",
        KXComResources::string("kx_com_location_authority_prompt",
                               "此应用程序没有权限访问地理位置信息，请在隐私设置里启用"),
        std::weak_ptr<lx::AlertViewDelegate>(), KXComResources::string("kx_com_ok", "好的"));
    alert->show();
}

void KXComNearbyFeedViewController::location_manager_did_update_locations(
    lx::LocationManager& manager,
    const std::vector<lx::Location>& locations) {
    if (locations.empty())
        return;
    // One fix is enough for the list.
    manager.stop_updating_location();
    // The last location of the batch is the one listed.
    listNear({locations.back().latitude, locations.back().longitude});
}

void KXComNearbyFeedViewController::location_manager_did_fail_with_error(
    lx::LocationManager& manager,
    const lx::Error&) {
    // fetchRequest is still empty after a failure, so coming back to the screen starts locating
    // again through view_will_appear.
    manager.stop_updating_location();
    KXComShowToast::fetchFailWithNoticeMessage(
        KXComResources::string("kx_com_failToLocation", "定位失败"));
}

void KXComNearbyFeedViewController::location_manager_did_change_authorization(
    lx::LocationManager& manager,
    lx::LocationAuthorization status) {
    // Granting, or any other status that is not a refusal, is ignored here, because locating
    // already started in view_did_load.
    if (!refused(status))
        return;
    manager.stop_updating_location();
    showNotAllowed();
}
