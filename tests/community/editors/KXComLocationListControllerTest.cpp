/*
 * Tests a location-picking list pushed onto a community navigation controller over a seeded
 * community. Each test sets location permission or services as it needs, pushes the list through
 * push(), then waits or advances time and checks rows, cells, the location manager's updating
 * state, alerts, toasts or logged lines. SetUp leaves the status not determined with a when-in-use
 * answer, so a list asks and is granted unless a test sets another status before push().
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "community/editors/KXComLocationListController.h"
#include "community/editors/KXComLocationTableViewCell.h"
#include "community/foundation/KXComNavigationController.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityLocation.h"
#include "services/community/common/CommunityUtils.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComLocationListControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        use_seeded_community();
        LocationManager::set_authorization_status(LocationAuthorization::NotDetermined);
        LocationManager::set_authorization_answer(LocationAuthorization::WhenInUse);
        root = ViewController::make<ViewController>();
        navigation = ViewController::make<KXComNavigationController>(root);
        window().set_root_view_controller(navigation);
        settle();
    }
    // Each call makes a new list, replacing list, and pushes it without animation; settle() lets
    // it load and start locating before the test looks at it. The block records a null place as
    // "(none)", so choosing no place differs from choosing nothing.
    std::shared_ptr<KXComLocationListController> push() {
        list = KXComLocationListController::initWithLocationSelectedComplectionBlock(
            [this](const std::shared_ptr<CommunityLocation>& place) {
                picks.push_back(place ? place->name : "(none)");
            });
        navigation->push(list, false);
        settle();
        return list;
    }
    // Counts rows through the controller's own data source call for section 0, so any row it adds
    // beyond dataArray is included.
    int rows() { return list->number_of_rows_in_section(*list->tableView(), 0); }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<KXComNavigationController> navigation;
    std::shared_ptr<KXComLocationListController> list;
    std::vector<std::string> picks;
};

TEST_F(KXComLocationListControllerTest, ListsThePlacesUnderNoPlaceAndStopsLocating) {
    push();
    // No fix yet: no rows at all.
    EXPECT_EQ(rows(), 0);
    ASSERT_TRUE(wait_for([&] { return !list->dataArray.empty(); }));
    settle();
    EXPECT_FALSE(list->locationManager()->is_updating());
    // One row more than there are places: row 0 is the no-place row, with its detail hidden, and
    // places start at row 1, so dataArray.front() fills row 1.
    EXPECT_EQ(rows(), static_cast<int>(list->dataArray.size()) + 1);
    auto first = std::dynamic_pointer_cast<KXComLocationTableViewCell>(
        list->cell_for_row_at(*list->tableView(), IndexPath::for_row(0, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->locationName()->text(), "不显示位置");
    EXPECT_TRUE(first->locationDetail()->is_hidden());
    auto place = std::dynamic_pointer_cast<CommunityLocation>(list->dataArray.front());
    auto second = std::dynamic_pointer_cast<KXComLocationTableViewCell>(
        list->cell_for_row_at(*list->tableView(), IndexPath::for_row(1, 0)));
    EXPECT_EQ(second->locationName()->text(), place->name);
    EXPECT_EQ(second->locationDetail()->text(), place->address);
    EXPECT_FALSE(second->locationDetail()->is_hidden());

    // Choosing a place runs the block once with that place's name and pops the list back to root.
    list->did_select_row_at(*list->tableView(), IndexPath::for_row(1, 0));
    settle();
    EXPECT_EQ(picks, std::vector<std::string>{place->name});
    EXPECT_EQ(navigation->top_view_controller(), root);

    // A second list; choosing its row 0 hands the block a null place, recorded as "(none)".
    push();
    ASSERT_TRUE(wait_for([&] { return !list->dataArray.empty(); }));
    list->did_select_row_at(*list->tableView(), IndexPath::for_row(0, 0));
    settle();
    EXPECT_EQ(picks.back(), "(none)");
}

TEST_F(KXComLocationListControllerTest, LeavingStopsLocating) {
    // Made with an empty block because nothing is chosen; locating starts at the push, before any
    // settle, so is_updating already holds.
    list = KXComLocationListController::initWithLocationSelectedComplectionBlock({});
    navigation->push(list, false);
    // Leaving before the fix arrives.
    ASSERT_TRUE(list->locationManager());
    EXPECT_TRUE(list->locationManager()->is_updating());
    navigation->pop(false);
    settle();
    // A second passes so a late fix could still land; the list must stay empty and stop updating.
    driver().advance(1);
    EXPECT_FALSE(list->locationManager()->is_updating());
    EXPECT_TRUE(list->dataArray.empty());
}

TEST_F(KXComLocationListControllerTest, WithoutPermissionItSaysSoAndStaysEmpty) {
    LocationManager::set_authorization_status(LocationAuthorization::Denied);
    push();
    // Denied permission brings exactly one alert; once it is dismissed there are still no rows,
    // and a toast reports the failure.
    auto alerts = driver().find_type("AlertView");
    ASSERT_EQ(alerts.size(), 1u);
    ASSERT_TRUE(driver().tap_text("好"));
    settle();
    driver().advance(1);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(toast_text(), "定位失败");
}

TEST_F(KXComLocationListControllerTest, WithLocationServicesOffItLogsSoAndStaysEmpty) {
    std::vector<std::string> lines;
    CommunityUtils::set_log_observer([&](std::string_view line) { lines.emplace_back(line); });
    LocationManager::set_location_services_enabled(false);
    push();
    driver().advance(1);
    // Services come back on and the observer is cleared right after the first list has run, so the
    // second list below runs with services on.
    LocationManager::set_location_services_enabled(true);
    CommunityUtils::set_log_observer({});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "---------- 未开启定位"), 1);
    EXPECT_EQ(rows(), 0);

    // With them on again a new list logs nothing of the kind.
    lines.clear();
    navigation->pop(false);
    settle();
    CommunityUtils::set_log_observer([&](std::string_view line) { lines.emplace_back(line); });
    push();
    CommunityUtils::set_log_observer({});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "---------- 未开启定位"), 0);
}

}  // namespace
}  // namespace lx::test
