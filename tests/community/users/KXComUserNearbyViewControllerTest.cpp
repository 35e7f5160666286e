#include "community/users/KXComUserNearbyViewController.h"

#include <gtest/gtest.h>

#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComStatusView.h"
#include "community/foundation/KXComViewController.h"
#include "community/users/KXComUserTableViewCell.h"
#include "platform/foundation/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityUser.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

// The seeded players seen 850 m, 1,234 m and 12 km north of the device's built-in position.
class KXComUserNearbyViewControllerTest : public KXComUiTest {
protected:
    void SetUp() override {
        KXComUiTest::SetUp();
        use_seeded_community();
        login_guest("玩家甲");
        below = ViewController::make<KXComViewController>();
        navigation = ViewController::make<KXComNavigationController>(below);
        window().set_root_view_controller(navigation);
        settle();
    }
    void TearDown() override {
        LocationManager::set_authorization_status(LocationAuthorization::NotDetermined);
        LocationManager::set_authorization_answer(LocationAuthorization::WhenInUse);
        KXComUiTest::TearDown();
    }

    void open() {
        nearby = ViewController::make<KXComUserNearbyViewController>();
        nearby->set_title("附近用户");
        navigation->push(nearby, false);
        settle();
    }

    bool listed() {
        return wait_for([&] { return nearby->isLoadFinish && !nearby->dataArray.empty(); });
    }

    // Pushes a screen over the list and pops it again.
    void leave_and_return() {
        navigation->push(ViewController::make<KXComViewController>(), false);
        settle();
        EXPECT_FALSE(nearby->locationManager->is_updating());
        navigation->pop(false);
        settle();
    }

    bool tip_shows() {
        return nearby->noLocationTip() && nearby->noLocationTip()->superview() &&
               driver().is_visible(*nearby->noLocationTip());
    }

    std::shared_ptr<KXComViewController> below;
    std::shared_ptr<KXComNavigationController> navigation;
    std::shared_ptr<KXComUserNearbyViewController> nearby;
};

TEST_F(KXComUserNearbyViewControllerTest, AskedWhenInUseItListsUsersWithTheirDistances) {
    // Not asked yet: the list asks for the location while in use, and the user allows it.
    open();
    EXPECT_EQ(LocationManager::authorization_status(), LocationAuthorization::WhenInUse);
    ASSERT_TRUE(listed());
    settle();
    EXPECT_FALSE(tip_shows());
    std::vector<std::string> rows;
    for (int row = 0; row < static_cast<int>(nearby->dataArray.size()); ++row) {
        auto cell = std::dynamic_pointer_cast<KXComUserTableViewCell>(
            nearby->tableView()->cell_for_row_at({0, row}));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->distanceLabel());
        EXPECT_EQ(cell->frame().height(), KXComUserTableViewCell::rowHeightWithDistance);
        rows.push_back(cell->userNameLabel()->text() + " " + cell->distanceLabel()->text());
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{"月下剑仙 850m", "安琪拉不哭 1.2km", "野区小霸王 10km+"}));
    // One page holds them all: the footer under the rows says so.
    const auto& footer = nearby->loadMoreStatusView;
    EXPECT_FALSE(footer->is_hidden());
    EXPECT_EQ(footer->statusLable()->text(), "已经是最后一页了");
    EXPECT_FALSE(footer->statusLable()->is_hidden());

    // Leaving stops locating; back on screen it locates again, but the device has not moved
    // 50 metres, so the list is not asked again.
    auto request = nearby->fetchRequest;
    leave_and_return();
    EXPECT_TRUE(nearby->locationManager->is_updating());
    driver().advance(1);
    EXPECT_EQ(nearby->fetchRequest, request);

    // Moved a kilometre: the list is asked again for the new place.
    Settings::shared().set("device_location", "39.9177,116.3975");
    leave_and_return();
    ASSERT_TRUE(wait_for([&] { return nearby->fetchRequest != request && nearby->isLoadFinish; }));
    EXPECT_EQ(nearby->dataArray.size(), 3u);
}

TEST_F(KXComUserNearbyViewControllerTest, RefusedItSaysSoUntilAllowed) {
    LocationManager::set_authorization_status(LocationAuthorization::Denied);
    open();
    driver().advance(1);
    ASSERT_TRUE(tip_shows());
    EXPECT_EQ(nearby->noLocationTip()->text(), "无法获取您的位置信息\n请检查GPS设置");
    const Rect bounds = nearby->view()->bounds();
    EXPECT_EQ(nearby->noLocationTip()->center(),
              Point(bounds.width() / 2, bounds.height() / 2 - 50));
    EXPECT_FALSE(nearby->fetchRequest);
    EXPECT_FALSE(nearby->locationManager->is_updating());
    EXPECT_TRUE(nearby->dataArray.empty());

    // Allowed in the settings meanwhile: back on screen the position comes and the tip goes.
    LocationManager::set_authorization_status(LocationAuthorization::WhenInUse);
    leave_and_return();
    ASSERT_TRUE(listed());
    EXPECT_FALSE(tip_shows());
}

TEST_F(KXComUserNearbyViewControllerTest, AFailedLocatingEmptiesTheListUntilTheNextPosition) {
    LocationManager::set_authorization_status(LocationAuthorization::WhenInUse);
    open();
    ASSERT_TRUE(listed());

    Settings::shared().set("device_location", "not a place");
    leave_and_return();
    ASSERT_TRUE(wait_for([&] { return toast_text() == "定位失败"; }));
    EXPECT_TRUE(nearby->dataArray.empty());
    EXPECT_FALSE(nearby->tableView()->is_scroll_enabled());
    EXPECT_FALSE(tip_shows());

    Settings::shared().set("device_location", "39.9087,116.3975");
    leave_and_return();
    ASSERT_TRUE(listed());
    EXPECT_TRUE(nearby->tableView()->is_scroll_enabled());
}

}  // namespace
}  // namespace lx::test
