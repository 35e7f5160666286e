/*
 * Gives each data-screen test its own temporary app home and fresh settings, and points the
 * official site at a loopback server that serves a fixed free-hero list. The global, hero, item
 * and rune managers are then reinitialised over that state. Teardown runs in reverse: the UI goes
 * first, queued main-loop work is drained, and only then are settings cleared and the home
 * deleted.
 */
#include "tests/datascreens/DataScreenTest.h"

#include <cstdlib>

#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/ViewRenderer.h"

void DataScreenTest::SetUp() {
    // `mkdtemp` replaces the trailing XXXXXX in place, which needs the string's writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "lingxi-home-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    lx::AppPaths::set_home(home_);
    lx::Settings::shared().reset();
    UiTest::SetUp();
    if (bundle_missing())
        GTEST_SKIP() << "the bundle's resources are not built";

    site_.serve(WHeroDataMng::hero_list_path,
                R"([{"hero_id": "libai", "pay_type": "hero_free"},
                    {"hero_id": "sunbin", "pay_type": "hero_free"},
                    {"hero_id": "baiqi", "pay_type": "hero_free"},
                    {"hero_id": "xiaoqiao", "pay_type": "hero_free"},
                    {"hero_id": "daji", "pay_type": "hero_pay"}])");
    // The site URL is set before the managers' `initPara` calls, so any lookup during their
    // initialisation already sees the loopback server.
    lx::Settings::shared().set("official_site_url", site_.url());
    WGlobalDataMng::shareInstance().initPara();
    WHeroDataMng::shareInstance().initPara();
    WItemDataMng::shareInstance().initPara();
    WRuneDataMng::shareInstance().initPara();
}

void DataScreenTest::TearDown() {
    UiTest::TearDown();
    // Queued main-loop work runs before the settings and home it may touch are reset and removed.
    lx::RunLoop::main().drain();
    lx::Settings::shared().reset();
    lx::AppPaths::set_home({});
    // `home_` stays empty if `mkdtemp` failed, because the assert returned before it was set; in
    // that case nothing is deleted.
    if (!home_.empty())
        lx::FileSystem::remove_all(home_);
}

bool DataScreenTest::bundle_missing() {
    // The bundle counts as built when the hero data file exists under the assets path.
    return !lx::FileSystem::exists(WGlobalDataMng::get_assets_path() / "json" / "dolm_heroes");
}

void DataScreenTest::run_until(const std::function<bool()>& condition) {
    ASSERT_TRUE(lx::RunLoop::main().run_until(condition, 10)) << "gave up waiting";
}

void DataScreenTest::write_screenshot(const std::string& name) {
    // Beside the test program, in the build folder.
    const auto folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    lx::FileSystem::create_directories(folder);
    EXPECT_TRUE(lx::ViewRenderer::write_png(window(), (folder / name).string()));
}
