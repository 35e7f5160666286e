#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gamedata/WComFunc.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"
#include "services/OnlineConfigService.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestFiles.h"

using Keys = std::vector<std::string>;

inline const nlohmann::json& record_of(const std::shared_ptr<const nlohmann::json>& record) {
    return *record;
}
inline const nlohmann::json& record_of(const WHeroDataMng::Listed& hero) {
    return *hero->record;
}

// The "key" of each record (or listed hero's record), in order.
template <typename RecordList>
Keys keys_of(const RecordList& records) {
    Keys keys;
    for (const auto& record : records)
        keys.push_back(record_of(record).value("key", ""));
    return keys;
}

// Writes `plain` encrypted the way the build tool and the data-file update store data files.
inline void write_data_file(const std::filesystem::path& path, const std::string& plain) {
    auto& settings = lx::Settings::shared();
    auto cipher = WComFunc::AES128_operation_key_iv(plain, 0, settings.string("data_file_key"),
                                                    settings.string("data_file_iv"));
    ASSERT_TRUE(cipher);
    ASSERT_TRUE(lx::FileSystem::create_directories(path.parent_path()));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(path, *cipher));
}

// Writes the bundle's built-in data file of the name ("dolm_heroes", "dolm_items", ...).
inline void write_built_in_data_file(const std::string& name, const std::string& plain) {
    write_data_file(WGlobalDataMng::get_assets_path() / "json" / name, plain);
}

// PNG bytes of a square picture `side` pixels wide (made in the test's app home).
inline std::string png_bytes(int side) {
    lx::ImageSurface surface({static_cast<double>(side), static_cast<double>(side)}, 1);
    surface.painter().fill_rect({0, 0, static_cast<double>(side), static_cast<double>(side)},
                                lx::Color::red());
    auto file = lx::AppPaths::home() / "made.png";
    EXPECT_TRUE(surface.write_png(file.string()));
    auto bytes = lx::FileSystem::read_file(file, lx::test::kMaxTestFileBytes).value_or("");
    lx::FileSystem::remove(file);
    return bytes;
}

// Runs `read` over and over on three threads while `reload` runs `rounds` times on this one.
// Under the sanitizers a list freed or torn while a reader walks it shows up here.
inline void read_while_reloading(const std::function<void()>& read,
                                 const std::function<void()>& reload,
                                 int rounds = 40) {
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!done)
                read();
        });
    }
    for (int i = 0; i < rounds; ++i)
        reload();
    done = true;
    for (auto& reader : readers)
        reader.join();
}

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
