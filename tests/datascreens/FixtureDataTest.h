#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/foundation/AppPaths.h"
#include "tests/app/AppUiTest.h"
#include "tests/gamedata/DataTestSupport.h"
#include "toolkit/WBaseNavigationController.h"

// A screen test over game data of the test's own: a bundle in the app home whose data files the
// test writes (install), and a navigation stack in the window over a screen of its own.
class FixtureDataTest : public AppUiTest {
protected:
    void SetUp() override {
        AppUiTest::SetUp();
        lx::AppPaths::set_resource_dir(home_ / "bundle");
        navigation_ = std::make_shared<WBaseNavigationController>(lx::ViewController::make());
        window().set_root_view_controller(navigation_);
        settle();
    }

    void TearDown() override {
        navigation_.reset();
        // Later tests find the shipped data loaded, as at a fresh launch.
        lx::AppPaths::set_resource_dir({});
        WHeroDataMng::shareInstance().initPara();
        WItemDataMng::shareInstance().initPara();
        WRuneDataMng::shareInstance().initPara();
        AppUiTest::TearDown();
    }

    // Makes the records the built-in items, runes or heroes and loads them.
    void install_items(const nlohmann::json& records) {
        write_built_in_data_file("dolm_items", records.dump());
        WItemDataMng::shareInstance().initPara();
    }
    void install_runes(const nlohmann::json& records) {
        write_built_in_data_file("dolm_runes", records.dump());
        WRuneDataMng::shareInstance().initPara();
    }
    void install_heroes(const nlohmann::json& records) {
        write_built_in_data_file("dolm_heroes", records.dump());
        WHeroDataMng::shareInstance().initPara();
    }

    // Pushes the screen and lets it settle.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation_->push(screen, false);
        settle();
        return screen;
    }

    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(navigation_->top_view_controller());
    }

    std::shared_ptr<WBaseNavigationController> navigation_;
};
