/*
 * Tests the nearby feed screen, pushed on a navigation controller above a feed list that has no
 * request and so loads nothing. SetUp signs in a guest on the seeded community; TearDown sets the
 * location authorization status and the answer to a permission request back to NotDetermined and
 * WhenInUse, because both are static and would otherwise leak into the next test. A screen opened
 * for a place lists its feeds at once with distances and never locates. A screen without a place
 * asks for permission when none was decided, locates once and then lists, or shows an alert when
 * location is not allowed. Leaving the screen stops locating, and coming back starts it again.
 */
#include <gtest/gtest.h>

#include "community/feeds/KXComFeedTableViewController.h"
#include "community/feeds/KXComFeedsTableViewCell.h"
#include "community/feeds/KXComNearbyFeedViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "platform/foundation/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

constexpr const char* kNotAllowed = "此应用程序没有权限访问地理位置信息，请在隐私设置里启用";

// Near the seeded places, with the user's location answered by the location stand-in.
class KXComNearbyFeedViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        use_seeded_community();
        login_guest("玩家甲");
        // A list without a request: it loads nothing.
        below = ViewController::make<KXComFeedTableViewController>();
        navigation = ViewController::make<KXComNavigationController>(below);
        window().set_root_view_controller(navigation);
        settle();
    }
    void TearDown() override {
        LocationManager::set_authorization_status(LocationAuthorization::NotDetermined);
        LocationManager::set_authorization_answer(LocationAuthorization::WhenInUse);
        KXComUiTest::TearDown();
    }

    void open(std::shared_ptr<KXComNearbyFeedViewController> screen) {
        nearby = std::move(screen);
        // Pushed without animation, so the test doesn't wait on a transition.
        navigation->push(nearby, false);
    }

    std::shared_ptr<AlertView> alert() { return shown_alert(window()); }

    bool listed() {
        // Both conditions are needed: isLoadFinish alone would also pass on an empty result.
        return wait_for([&] { return nearby->isLoadFinish && !nearby->dataArray.empty(); });
    }

    std::shared_ptr<KXComFeedTableViewController> below;
    std::shared_ptr<KXComNavigationController> navigation;
    std::shared_ptr<KXComNearbyFeedViewController> nearby;
};

TEST_F(KXComNearbyFeedViewControllerTest, APlaceListsAtOnceWithDistancesAndNeverLocates) {
    // Even a user who refused the location: a place needs none.
    LocationManager::set_authorization_status(LocationAuthorization::Denied);
    // The seeded post at 国贸, tapped on its place in a list.
    auto page = first_page(
        std::make_shared<OneFeedRequest>("5c7a40000000000000000009", nlohmann::json::object()));
    ASSERT_TRUE(page.items && page.items->size() == 1);
    // Tapping a feed's place text on the list below pushes the nearby screen, which is then read
    // back as the top view controller.
    below->customObj_clickOnLocationText(
        *below->view(), std::dynamic_pointer_cast<CommunityFeed>(page.items->front()));
    nearby =
        std::dynamic_pointer_cast<KXComNearbyFeedViewController>(navigation->top_view_controller());
    ASSERT_TRUE(nearby);
    // A place gives a feed request straight away, with no location manager at all.
    EXPECT_TRUE(std::dynamic_pointer_cast<NearbyFeedsListRequest>(nearby->fetchRequest));
    EXPECT_FALSE(nearby->isLoadFinish) << "loading at once";
    EXPECT_FALSE(nearby->locationManager);
    // The screen shows a title view instead of a title string.
    EXPECT_TRUE(nearby->title().empty());
    EXPECT_TRUE(nearby->navigation_item().title_view());
    ASSERT_TRUE(listed());
    settle();
    EXPECT_FALSE(alert());
    auto cell = std::dynamic_pointer_cast<KXComFeedsTableViewCell>(
        nearby->tableView()->cell_for_row_at({0, 0}));
    ASSERT_TRUE(cell);
    // Cells on this screen show a non-empty distance to the feed's place.
    EXPECT_FALSE(cell->locationDistance()->is_hidden());
    EXPECT_FALSE(cell->locationDistance()->text().empty());
}

TEST_F(KXComNearbyFeedViewControllerTest, WithoutAPlaceItAsksOnceInUseAndStopsAfterOneFix) {
    struct Case {
        const char* name;
        LocationAuthorization status;
        LocationAuthorization answer;
        bool locates;
    };
    // The status is what holds before opening, and the answer is what asking would give, which
    // only counts when nothing was decided: "allowed before" still locates though its answer is
    // Denied, and "denied before" doesn't though its answer is WhenInUse.
    const Case cases[] = {
        {"asked, allowed", LocationAuthorization::NotDetermined, LocationAuthorization::WhenInUse,
         true},
        {"allowed before", LocationAuthorization::WhenInUse, LocationAuthorization::Denied, true},
        {"asked, denied", LocationAuthorization::NotDetermined, LocationAuthorization::Denied,
         false},
        {"denied before", LocationAuthorization::Denied, LocationAuthorization::WhenInUse, false},
        {"restricted", LocationAuthorization::Restricted, LocationAuthorization::WhenInUse, false},
    };
    // The texts of the code, not the shipped table's (whose "kx_com_ok" reads "好").
    use_strings_table(nlohmann::json::object());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocationManager::set_authorization_status(c.status);
        LocationManager::set_authorization_answer(c.answer);
        open(ViewController::make<KXComNearbyFeedViewController>());
        if (c.locates) {
            ASSERT_TRUE(listed());
            ASSERT_TRUE(nearby->locationManager);
            EXPECT_FALSE(nearby->locationManager->is_updating()) << "one fix is enough";
            // In the "asked, allowed" case the status changes from NotDetermined to WhenInUse.
            EXPECT_EQ(LocationManager::authorization_status(), LocationAuthorization::WhenInUse);
            EXPECT_FALSE(alert());
        } else {
            ASSERT_TRUE(wait_for([&] { return alert() != nullptr; }));
            // The refusal alert has only the one cancel button, and no feed request is made.
            EXPECT_EQ(alert()->message(), kNotAllowed);
            EXPECT_EQ(alert()->button_title_at_index(alert()->cancel_button_index()), "好的");
            EXPECT_EQ(alert()->number_of_buttons(), 1);
            EXPECT_FALSE(nearby->locationManager && nearby->locationManager->is_updating());
            EXPECT_FALSE(nearby->fetchRequest);
            // The alert is dismissed and the screen popped, so each case starts from the same
            // stack.
            alert()->dismiss_with_clicked_button_index(0, false);
        }
        settle();
        navigation->pop(false);
        settle();
    }
}

TEST_F(KXComNearbyFeedViewControllerTest, NoPositionToastsAndLeavingStopsLocating) {
    LocationManager::set_authorization_status(LocationAuthorization::WhenInUse);
    // With an empty stored position the fix fails and the screen shows a toast instead of a list.
    Settings::shared().set(LocationManager::positionSetting, "");
    open(ViewController::make<KXComNearbyFeedViewController>());
    ASSERT_TRUE(wait_for([&] { return toast_text() == "定位失败"; }));
    EXPECT_FALSE(nearby->locationManager->is_updating());

    // Left before the fix came: nothing arrives; shown again, it locates again.
    Settings::shared().reset();
    open(ViewController::make<KXComNearbyFeedViewController>());
    auto manager = nearby->locationManager;
    ASSERT_TRUE(manager && manager->is_updating());
    auto detail = ViewController::make<ViewController>();
    navigation->push(detail, false);
    // Covering the screen with another one stops updates at once, without waiting for a settle.
    EXPECT_FALSE(manager->is_updating());
    settle();
    // No fix arrived while the screen was covered, so no request was made.
    EXPECT_FALSE(nearby->fetchRequest);
    navigation->pop(false);
    // Uncovering the screen starts locating again, and the list then loads.
    EXPECT_TRUE(manager->is_updating());
    ASSERT_TRUE(listed());
}

}  // namespace
}  // namespace lx::test
