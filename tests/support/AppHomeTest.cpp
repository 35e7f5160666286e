#include "tests/support/AppHomeTest.h"

#include <cstdlib>
#include <string>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"
#include "tests/support/BackgroundWork.h"

namespace lx::test {

void AppHomeTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lingxi-home-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot create a temporary app home";
    home_ = pattern;
    AppPaths::set_home(home_);
    Settings::shared().reset();
}

void AppHomeTest::TearDown() {
    settle_background_work();
    Settings::shared().reset();
    AppPaths::set_home({});
    if (!home_.empty())
        FileSystem::remove_all(home_);
}

void AppHomeTest::settle_background_work() {
    // Work the test started may still run on the pools, writing into its home or reading the
    // settings: let it end, and what it posts back run, before both go.
    EXPECT_TRUE(await_background_work()) << "work the test started is still running";
}

}  // namespace lx::test
