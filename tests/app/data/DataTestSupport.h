#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/data/WGlobalDataMng.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "services/OnlineConfigService.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"

// A fresh app home and bundle, a loopback server that stands in for the configuration, data and
// image hosts, and the app-wide state back to a fresh launch.
class DataTest : public lx::test::AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        bundle_ = home() / "bundle";
        lx::FileSystem::create_directories(bundle_);
        lx::AppPaths::set_resource_dir(bundle_);
        lx::Settings::shared().set(OnlineConfigService::url_setting, server_.url("/config"));
        WGlobalDataMng::shareInstance().initPara();
    }

    void TearDown() override {
        // Notices queued for the main thread by configuration checks.
        lx::RunLoop::main().drain();
        lx::AppPaths::set_resource_dir({});
        AppHomeTest::TearDown();
    }

    // Makes `values` the online configuration.
    void configure(const nlohmann::json& values) {
        server_.serve("/config", values.dump());
        ASSERT_TRUE(OnlineConfigService::shared().check_now("key"));
    }

    lx::test::FixtureServer server_;
    std::filesystem::path bundle_;
};
