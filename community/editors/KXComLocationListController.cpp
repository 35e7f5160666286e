/*
 * Runs the place chooser. On load it warns when location access was refused and starts a location
 * manager with itself as delegate. The first non-empty fix stops locating, sets a nearby-places
 * request for that coordinate as the base controller's fetch request, and refreshes from the
 * server, which fills dataArray. Rows are offset by one: row 0 is the "不显示位置" choice and row n
 * shows dataArray[n-1]. Selecting a row passes the place (null for row 0) to complectionBlock and
 * then pops the screen.
 */
#include "community/editors/KXComLocationListController.h"

#include "community/editors/KXComLocationTableViewCell.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityLocation.h"
#include "services/community/common/CommunityUtils.h"

namespace {

// Only Denied and Restricted count as refused; an undetermined status gets no alert and is left to
// the authorization request in view_did_load.
bool refused(lx::LocationAuthorization status) {
    return status == lx::LocationAuthorization::Denied ||
           status == lx::LocationAuthorization::Restricted;
}

}  // namespace

std::shared_ptr<KXComLocationListController>
KXComLocationListController::initWithLocationSelectedComplectionBlock(Completion completion) {
    auto list = lx::ViewController::make<KXComLocationListController>();
    list->complectionBlock = std::move(completion);
    return list;
}

void KXComLocationListController::view_did_load() {
    KXComRequestTableViewController::view_did_load();
    // The alert has no delegate and only an OK button; loading carries on and locating is still
    // started below.
    if (refused(lx::LocationManager::authorization_status()))
        lx::View::make<lx::AlertView>(
            "",
            KXComResources::string("kx_com_location_authority_prompt",
                                   "此应用程序没有权限访问地理位置信息，请在隐私设置里启用"),
            std::weak_ptr<lx::AlertViewDelegate>(), KXComResources::string("kx_com_ok", "好的"))
            ->show();
    // Disabled services are only logged; nothing else in the flow changes.
    if (!lx::LocationManager::location_services_enabled())
        CommunityUtils::log("---------- 未开启定位");
    KXComAddition::setTitleViewWithTitle(
        *this, KXComResources::string("kx_com_myLocationTitle", "我的位置"));
    // The app may locate only while in use; one fix names the places, so locating stops there.
    locationManager_ = lx::LocationManager::make();
    // The delegate comes from shared_from_this, so the controller must already be owned by a
    // shared_ptr, as ViewController::make in the factory gives, before view_did_load runs.
    locationManager_->set_delegate(std::static_pointer_cast<lx::LocationManagerDelegate>(
        std::static_pointer_cast<KXComLocationListController>(shared_from_this())));
    locationManager_->request_when_in_use_authorization();
    // Results arrive in location_manager_did_update_locations or
    // location_manager_did_fail_with_error.
    locationManager_->start_updating_location();
    tableView()->set_row_height(kRowHeight);
    // The places come as one page.
    tableView()->set_table_footer_view(nullptr);
}

void KXComLocationListController::view_will_disappear(bool animated) {
    KXComRequestTableViewController::view_will_disappear(animated);
    // Guarded because the manager exists only after view_did_load; leaving the screen stops any
    // fix still pending.
    if (locationManager_)
        locationManager_->stop_updating_location();
}

void KXComLocationListController::location_manager_did_update_locations(
    lx::LocationManager& manager,
    const std::vector<lx::Location>& locations) {
    // An empty batch carries no coordinate, so locating keeps going until a real fix arrives.
    if (locations.empty())
        return;
    // Stopped first so a later batch cannot replace the request and fetch again.
    manager.stop_updating_location();
    // The last entry is taken as the most recent fix.
    const lx::Location& latest = locations.back();
    // Replacing fetchRequest points the base controller's refresh at places near this coordinate.
    fetchRequest = std::make_shared<NearbyPlacesRequest>(
        CommunityCoordinate{latest.latitude, latest.longitude});
    refreshNewDataFromServer({});
}

void KXComLocationListController::location_manager_did_fail_with_error(lx::LocationManager& manager,
                                                                       const lx::Error&) {
    // A failure ends locating for this screen; only a toast tells the user, and the list keeps
    // whatever it had.
    manager.stop_updating_location();
    KXComShowToast::fetchFailWithNoticeMessage(
        KXComResources::string("kx_com_failToLocation", "定位失败"));
}

std::shared_ptr<CommunityLocation> KXComLocationListController::place_at(int row) const {
    // Out-of-range rows, and entries that are not a CommunityLocation (the dynamic cast), yield
    // null instead of reading past dataArray.
    if (row < 0 || row >= static_cast<int>(dataArray.size()))
        return nullptr;
    return std::dynamic_pointer_cast<CommunityLocation>(dataArray[row]);
}

int KXComLocationListController::number_of_rows_in_section(lx::TableView& table, int section) {
    // The base keeps the empty-list tip; "不显示位置" stands above the places only.
    const int places = KXComRequestTableViewController::number_of_rows_in_section(table, section);
    // For example, 5 places give 6 rows (row 0 plus 5); 0 places give 0 rows, so the hide-location
    // row never shows alone.
    return places == 0 ? 0 : places + 1;
}

std::shared_ptr<lx::TableViewCell> KXComLocationListController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    // Cells are reused, so each branch below resets the text colour, centre and detail visibility
    // that the other branch changes.
    auto cell = std::dynamic_pointer_cast<KXComLocationTableViewCell>(
        table.dequeue_reusable_cell(KXComLocationTableViewCell::reuseIdentifier));
    if (!cell)
        cell = lx::View::make<KXComLocationTableViewCell>(table.bounds().width());
    auto name = cell->locationName();
    auto detail = cell->locationDetail();
    if (index_path.row == 0) {
        name->set_text(KXComResources::string("kx_com_hideLocation", "不显示位置"));
        name->set_text_color(KXComTools::colorWithHexString("#4A90E2"));
        // Row 0 has no detail line, so the name is centred in the whole row: 60 / 2 = 30.
        name->set_center(lx::Point(name->center().x, kRowHeight / 2));
        detail->set_hidden(true);
    } else {
        name->set_text_color(lx::Color::black());
        // With the detail shown, the name is centred in the space above it: with the cell's
        // 20-point detail label, (60 - 20) / 2 = 20.
        name->set_center(lx::Point(name->center().x, (kRowHeight - detail->frame().height()) / 2));
        detail->set_hidden(false);
        // Shifted by one because row 0 is the hide-location row.
        cell->reloadFromLocationModel(place_at(index_path.row - 1));
    }
    return cell;
}

void KXComLocationListController::did_select_row_at(lx::TableView&,
                                                    const lx::IndexPath& index_path) {
    // Row 0 yields null on purpose, meaning no location; a later row whose place cannot be found
    // returns without closing the screen.
    const auto place = index_path.row == 0 ? nullptr : place_at(index_path.row - 1);
    if (index_path.row != 0 && !place)
        return;
    if (complectionBlock)
        complectionBlock(place);
    // The block runs before the pop, while this screen is still on the navigation stack.
    if (auto navigation = navigation_controller())
        navigation->pop(true);
}
