#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gamedata/WGlobalDataMng.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "services/AnalyticsService.h"
#include "services/OnlineConfigService.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UiTest.h"

// A screen test with the app around it: a fresh app home, the online configuration served by a
// loopback server, the app-wide state back to a fresh launch and analytics recording.
class AppUiTest : public lx::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lingxi-home-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        lx::AppPaths::set_home(home_);
        lx::Settings::shared().reset();
        lx::Settings::shared().set(OnlineConfigService::url_setting, server_.url("/config"));
        lx::Settings::shared().set("baidu_ad_url", "");
        lx::Settings::shared().set("qq_ad_url", "");
        // The sites the guide, news and video lists read: nothing leaves the machine.
        for (const char* site : {"official_site_url", "news_site_url", "video_api_url"})
            lx::Settings::shared().set(site, server_.url());
        lx::Settings::shared().set("video_client_id", "0123456789abcdef");
        WGlobalDataMng::shareInstance().initPara();
        AnalyticsService::shared().start("test");
    }

    void TearDown() override {
        UiTest::TearDown();
        lx::RunLoop::main().drain();
        lx::Settings::shared().reset();
        lx::AppPaths::set_home({});
        lx::FileSystem::remove_all(home_);
    }

    // Makes `values` the online configuration.
    void configure(const nlohmann::json& values) {
        server_.serve("/config", values.dump());
        ASSERT_TRUE(OnlineConfigService::shared().check_now("key"));
    }

    // The analytics event ids recorded so far, in order.
    static std::vector<std::string> analytics_events() {
        std::vector<std::string> events;
        for (const auto& line : analytics_log()) {
            if (line.value("type", "") == "event")
                events.push_back(line.value("id", ""));
        }
        return events;
    }

    // Every analytics line recorded so far, in order.
    static std::vector<nlohmann::json> analytics_log() {
        std::vector<nlohmann::json> lines;
        auto text =
            lx::FileSystem::read_file(AnalyticsService::log_path(), lx::test::kMaxTestFileBytes);
        if (!text)
            return lines;
        size_t start = 0;
        while (start < text->size()) {
            size_t end = text->find('\n', start);
            if (end == std::string::npos)
                end = text->size();
            auto line = nlohmann::json::parse(text->substr(start, end - start), nullptr, false);
            if (line.is_object())
                lines.push_back(std::move(line));
            start = end + 1;
        }
        return lines;
    }

    lx::test::FixtureServer server_;
    std::filesystem::path home_;
};
