/*
 * Tests OnlineConfigService, which fetches a JSON configuration from the address in Settings,
 * keeps the last good one in a file at store_path(), and falls back to a configuration bundled in
 * the resource directory. The fixture points the resource directory at a fresh bundle folder and
 * the address at a local FixtureServer. It counts did_finish_notification posts with an observer
 * that also records whether it ran on the main run loop's thread. The tests cover the app key in
 * the query, values carried across service instances, and that malformed, oversized or failed
 * replies are refused without a post. They also cover the bundle as default and fallback, the size
 * cap on stored and bundled files, and removal of stale temporary files.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "services/OnlineConfigService.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"

using nlohmann::json;

namespace {

// A configuration as the makers publish one (the data versions are in every one), with "k".
std::string configuration(const std::string& k) {
    // The three version keys give the result the form check_now accepts; "k" is the value each
    // test reads back.
    return R"({"ios_hero_version":"1","ios_item_version":"1","ios_rune_version":"1","k":")" + k +
           R"("})";
}

class OnlineConfigServiceTest : public lx::test::AppHomeTest {
protected:
    void SetUp() override {
        AppHomeTest::SetUp();
        // A bundle of our own, so the project's bundled configuration stays out of the way.
        bundle_ = home() / "bundle";
        lx::FileSystem::create_directories(bundle_);
        lx::AppPaths::set_resource_dir(bundle_);
        // Every service built in a test fetches from the fixture server unless the test changes
        // this setting.
        lx::Settings::shared().set(OnlineConfigService::url_setting, server_.url("/config"));
        // Posts left queued by an earlier test in this process must not count as ours.
        lx::RunLoop::main().drain();
        // The observer writes to atomics, which the tests read after waiting on the main run loop.
        token_ = lx::NotificationCenter::default_center().add_observer(
            OnlineConfigService::did_finish_notification, [this](const lx::Notification&) {
                on_main_thread_ = lx::RunLoop::main().is_loop_thread();
                ++posted_;
            });
    }

    void TearDown() override {
        // Runs pending posts first, then removes the observer, which captures this fixture.
        lx::RunLoop::main().drain();
        lx::NotificationCenter::default_center().remove_observer(token_);
        // An empty path clears the resource directory override.
        lx::AppPaths::set_resource_dir({});
        AppHomeTest::TearDown();
    }

    lx::test::FixtureServer server_;
    std::filesystem::path bundle_;
    lx::NotificationCenter::Token token_ = 0;
    std::atomic<int> posted_{0};
    std::atomic<bool> on_main_thread_{false};
};

TEST_F(OnlineConfigServiceTest, RefreshFetchesWithTheAppKeyAndPostsOnTheMainThread) {
    std::string app_key;
    server_.handle("/config", [&](const httplib::Request& request, httplib::Response& response) {
        app_key = request.get_param_value("appkey");
        response.set_content(
            R"({"ios_hero_version":"1","ios_item_version":"1","ios_rune_version":"1",)"
            R"("ios_show_mobi_ad":"YES","n":"3"})",
            "application/json");
    });
    OnlineConfigService service;
    // refresh does not wait for the reply, so the test pumps the main run loop until one post has
    // arrived or the limit of 20 passes.
    service.refresh("0123abcd");
    ASSERT_TRUE(lx::RunLoop::main().run_until([&] { return posted_ == 1; }, 20));
    EXPECT_TRUE(on_main_thread_);
    EXPECT_EQ(app_key, "0123abcd");
    // Values come back as JSON; a key absent from the configuration gives nullopt.
    EXPECT_EQ(service.value_for_key("ios_show_mobi_ad"), json("YES"));
    EXPECT_EQ(service.value_for_key("n"), json("3"));
    EXPECT_EQ(service.value_for_key("missing"), std::nullopt);
}

TEST_F(OnlineConfigServiceTest, ValuesOfThePreviousRunServeBeforeTheNextCheck) {
    server_.serve("/config", configuration("first"));
    {
        // This service goes out of scope after its successful check, so the next one only sees
        // what was kept on disk.
        OnlineConfigService first_run;
        ASSERT_TRUE(first_run.check_now("key"));
    }
    server_.serve("/config", configuration("second"));
    OnlineConfigService second_run;
    // Before its own check, the new service serves the previous run's value.
    EXPECT_EQ(second_run.value_for_key("k"), json("first"));
    ASSERT_TRUE(second_run.check_now("key"));
    EXPECT_EQ(second_run.value_for_key("k"), json("second"));
    // A fresh service reads the newly kept "second".
    EXPECT_EQ(OnlineConfigService().value_for_key("k"), json("second"));
}

TEST_F(OnlineConfigServiceTest, AFailedCheckChangesNothingAndPostsNothing) {
    OnlineConfigService service;
    server_.serve("/config", configuration("kept"));
    ASSERT_TRUE(service.check_now("key"));
    ASSERT_TRUE(lx::RunLoop::main().run_until([&] { return posted_ == 1; }, 20));

    // Only an object of texts with the configuration's keys is one: an error object must not
    // replace it, even when its values are texts. Nor does a reply larger than any
    // configuration.
    std::string numbered = configuration("other");
    // Inserting after the opening brace gives a configuration with one numeric value, which must
    // be refused.
    numbered.insert(1, R"("n":1,)");
    for (const std::string& reply :
         {std::string(R"(["k","other"])"), std::string(R"("text")"), std::string("not json"),
          std::string(), std::string("{}"), std::string(R"({"error":503,"msg":"busy"})"),
          std::string(R"({"error":"503","message":"busy"})"), std::string(R"({"k":"other"})"),
          numbered, configuration(std::string(OnlineConfigService::max_reply_bytes, 'x'))}) {
        server_.serve("/config", reply);
        EXPECT_FALSE(service.check_now("key")) << reply;
    }
    // A valid body with a 404 status fails on the status.
    server_.serve("/config", configuration("other"), 404);
    EXPECT_FALSE(service.check_now("key"));
    // An address where the connection fails.
    lx::Settings::shared().set(OnlineConfigService::url_setting, "http://127.0.0.1:1/config");
    EXPECT_FALSE(service.check_now("key"));

    EXPECT_EQ(service.value_for_key("k"), json("kept"));
    EXPECT_EQ(OnlineConfigService().value_for_key("k"), json("kept"));
    lx::RunLoop::main().drain();
    // Only the first successful check posted; failed checks post nothing.
    EXPECT_EQ(posted_, 1);
}

TEST_F(OnlineConfigServiceTest, ByDefaultTheBundledConfigurationArrivesAndIsKept) {
    lx::FileSystem::write_file_atomic(bundle_ / "online_config.json", configuration("bundled"));
    // After the reset the address is empty, as asserted, so refresh takes the bundled file.
    lx::Settings::shared().reset();
    ASSERT_EQ(lx::Settings::shared().string(OnlineConfigService::url_setting), "");
    OnlineConfigService service;
    service.refresh("key");
    ASSERT_TRUE(lx::RunLoop::main().run_until([&] { return posted_ == 1; }, 20));
    EXPECT_EQ(service.value_for_key("k"), json("bundled"));
    // The bundled configuration is also written to the store, byte for byte.
    EXPECT_EQ(lx::FileSystem::read_file(OnlineConfigService::store_path(),
                                        OnlineConfigService::max_reply_bytes),
              configuration("bundled"));
}

TEST_F(OnlineConfigServiceTest, KeptValuesNotOfTheConfigurationsFormGiveWayToTheBundle) {
    lx::FileSystem::write_file_atomic(bundle_ / "online_config.json", configuration("bundled"));
    lx::FileSystem::create_directories(OnlineConfigService::store_path().parent_path());
    // A stored error object is not a configuration, so reading falls through to the bundle.
    lx::FileSystem::write_file_atomic(OnlineConfigService::store_path(), R"({"error":503})");
    EXPECT_EQ(OnlineConfigService().value_for_key("k"), json("bundled"));
}

TEST_F(OnlineConfigServiceTest, AFileOverTheReplyCapIsReadAsNoneAndStays) {
    // Past what a reply may hold: the kept file was not written here, and the bundle is none.
    auto over = [](const std::string& k) {
        const std::string text = configuration(k);
        // Leading spaces keep the JSON valid and make the file exactly one byte over
        // max_reply_bytes: with a cap of 100 and a 60-byte text, 41 spaces give 101.
        return std::string(OnlineConfigService::max_reply_bytes + 1 - text.size(), ' ') + text;
    };
    lx::FileSystem::write_file_atomic(bundle_ / "online_config.json", configuration("bundled"));
    lx::FileSystem::create_directories(OnlineConfigService::store_path().parent_path());
    lx::FileSystem::write_file_atomic(OnlineConfigService::store_path(), over("kept"));
    // The over-cap stored file is skipped, and the next check shows it is left as it was on disk.
    EXPECT_EQ(OnlineConfigService().value_for_key("k"), json("bundled"));
    EXPECT_EQ(lx::FileSystem::read_file(OnlineConfigService::store_path(),
                                        OnlineConfigService::max_reply_bytes + 1),
              over("kept"));

    lx::FileSystem::write_file_atomic(bundle_ / "online_config.json", over("bundled"));
    // With both the stored file and the bundle over the cap, there is no configuration at all.
    EXPECT_EQ(OnlineConfigService().value_for_key("k"), std::nullopt);

    // At the cap both are read.
    lx::FileSystem::write_file_atomic(OnlineConfigService::store_path(), over("kept").substr(1));
    EXPECT_EQ(OnlineConfigService().value_for_key("k"), json("kept"));
}

TEST_F(OnlineConfigServiceTest, WithoutAnAddressTheBundledConfigurationServes) {
    lx::FileSystem::write_file_atomic(bundle_ / "online_config.json", configuration("bundled"));
    OnlineConfigService service;
    // Before any check has completed, reads fall back to the bundle.
    EXPECT_EQ(service.value_for_key("k"), json("bundled"));

    // An address under a name reserved for examples is no address.
    for (const char* unset : {"", "https://config.lingxi.example/config"}) {
        SCOPED_TRACE(unset);
        lx::Settings::shared().set(OnlineConfigService::url_setting, unset);
        // With no usable address, check_now succeeds without sending a request, and the bundle
        // serves.
        ASSERT_TRUE(service.check_now("key"));
        EXPECT_EQ(server_.request_count("/config"), 0);
        EXPECT_EQ(OnlineConfigService().value_for_key("k"), json("bundled"));
    }
}

TEST_F(OnlineConfigServiceTest, AWriteCutShortLeavesNoTemporaryFileForLong) {
    // A name in the form of a temporary file beside the store, back-dated by an hour below.
    const auto stale =
        OnlineConfigService::store_path().parent_path() / ".online_config.json.tmp-a1B2c3";
    lx::FileSystem::create_directories(stale.parent_path());
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(stale, "{"));
    std::filesystem::last_write_time(
        stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Building a service and reading one value is enough to remove it.
    OnlineConfigService().value_for_key("k");
    EXPECT_FALSE(lx::FileSystem::exists(stale));
}

}  // namespace
