/*
 * Checks that the location manager turns a "latitude,longitude" setting into fixes and reports its
 * results to a recorder delegate only later, through the main run loop. It also checks that a
 * stopped or released manager reports nothing, and that the when-in-use question is asked only
 * once. The authorization status and the scripted answer are static, so they outlive each manager.
 * TearDown puts both back so that no test sees another's answer.
 */
#include "platform/location/LocationManager.h"

#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "tests/support/AppHomeTest.h"

namespace lx {
namespace {

// Writes down what the manager reported, in order.
class Recorder : public LocationManagerDelegate {
public:
    void location_manager_did_update_locations(LocationManager&,
                                               const std::vector<Location>& locations) override {
        // Only the last location's latitude is kept, and std::to_string gives six decimals, so
        // 31.5 is recorded as "fix 31.500000".
        heard.push_back("fix " + std::to_string(locations.back().latitude));
    }
    void location_manager_did_fail_with_error(LocationManager&, const Error& error) override {
        // Codes seen in these tests: 0 for a position setting that does not parse, 1 for a start
        // that authorization refuses.
        heard.push_back("fail " + std::to_string(error.code));
    }
    void location_manager_did_change_authorization(LocationManager&,
                                                   LocationAuthorization status) override {
        // The status is kept as its number, so WhenInUse, Denied and Restricted show as 3, 2 and 1
        // in the expected lists.
        heard.push_back("status " + std::to_string(static_cast<int>(status)));
    }
    std::vector<std::string> heard;
};

class LocationManagerTest : public test::AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        // Each test's manager reports to the same recorder the fixture owns.
        manager->set_delegate(recorder);
    }
    void TearDown() override {
        // These statics outlive the manager, so they are reset here for the next test.
        LocationManager::set_authorization_status(LocationAuthorization::NotDetermined);
        LocationManager::set_authorization_answer(LocationAuthorization::WhenInUse);
        AppHomeTest::TearDown();
    }

    // Lets every report on its way arrive.
    std::vector<std::string> heard_after(size_t count) {
        // Waits up to the limit of 5 for `count` reports. It does not fail by itself: a shortfall
        // shows in the caller's comparison.
        RunLoop::main().run_until([&] { return recorder->heard.size() >= count; }, 5);
        // Runs whatever is still queued, so an unexpected extra report lands in the returned list
        // and breaks the exact comparison.
        RunLoop::main().drain();
        return recorder->heard;
    }

    std::shared_ptr<LocationManager> manager = LocationManager::make();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(LocationManagerTest, PositionSettingIsTwoNumbersInRange) {
    auto position = LocationManager::parse_position("39.9087,116.3975");
    ASSERT_TRUE(position);
    EXPECT_DOUBLE_EQ(position->latitude, 39.9087);
    EXPECT_DOUBLE_EQ(position->longitude, 116.3975);
    EXPECT_TRUE(LocationManager::parse_position("-90,180"));
    for (const char* bad : {"", "39.9", "39.9,", ",116", "91,0", "0,-181", "a,b", "1,2,3", "nan,0",
                            "1e999,0", "39.9 ,116"})
        EXPECT_FALSE(LocationManager::parse_position(bad)) << bad;
}

TEST_F(LocationManagerTest, AllowedUpdatingReportsTheSettingOnTheMainQueueOnly) {
    LocationManager::set_authorization_status(LocationAuthorization::WhenInUse);
    Settings::shared().set(LocationManager::positionSetting, "31.5,121.25");
    manager->start_updating_location();
    // Delivery is deferred, so the recorder must still be empty straight after the call.
    EXPECT_TRUE(recorder->heard.empty()) << "never inside the call";
    EXPECT_EQ(heard_after(1), std::vector<std::string>{"fix 31.500000"});
    ASSERT_TRUE(manager->location());
    EXPECT_DOUBLE_EQ(manager->location()->longitude, 121.25);

    // The built-in position; a bad setting fails.
    Settings::shared().reset();
    manager->start_updating_location();
    // With the setting reset, the built-in position 39.9087 is used.
    EXPECT_EQ(heard_after(2).back(), "fix 39.908700");
    Settings::shared().set(LocationManager::positionSetting, "north pole");
    manager->start_updating_location();
    EXPECT_EQ(heard_after(3).back(), "fail 0");
}

TEST_F(LocationManagerTest, StoppingOrReleasingDropsTheFixOnItsWay) {
    LocationManager::set_authorization_status(LocationAuthorization::WhenInUse);
    manager->start_updating_location();
    manager->stop_updating_location();
    EXPECT_FALSE(manager->is_updating());
    auto other = LocationManager::make();
    other->set_delegate(recorder);
    other->start_updating_location();
    other.reset();
    // The predicate never succeeds, so the loop runs the full 0.2 and any queued fix would have
    // arrived by then.
    RunLoop::main().run_until([] { return false; }, 0.2);
    EXPECT_TRUE(recorder->heard.empty());
}

TEST_F(LocationManagerTest, TheQuestionIsAskedOnceAndItsAnswerDecides) {
    struct Case {
        LocationAuthorization answer;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {LocationAuthorization::WhenInUse, {"status 3", "fix 39.908700"}},
        {LocationAuthorization::Denied, {"status 2", "fail 1"}},
        {LocationAuthorization::Restricted, {"status 1", "fail 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        recorder->heard.clear();
        // Each case starts undetermined again, so the question is really asked.
        LocationManager::set_authorization_status(LocationAuthorization::NotDetermined);
        LocationManager::set_authorization_answer(c.answer);
        manager->request_when_in_use_authorization();
        // A second request while the first is pending must not ask again: only one "status" entry
        // is expected.
        manager->request_when_in_use_authorization();
        manager->start_updating_location();
        EXPECT_EQ(heard_after(2), c.heard);
        EXPECT_EQ(LocationManager::authorization_status(), c.answer);
    }
    // Once answered, nobody is asked again and a refused start fails.
    recorder->heard.clear();
    // The status is left as Restricted by the last case, so this request asks nothing and the
    // start fails with code 1.
    manager->request_when_in_use_authorization();
    manager->start_updating_location();
    EXPECT_EQ(heard_after(1), std::vector<std::string>{"fail 1"});
}

}  // namespace
}  // namespace lx
