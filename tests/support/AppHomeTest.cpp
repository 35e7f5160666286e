#include "tests/support/AppHomeTest.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"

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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        RunLoop::main().drain();
        if (ThreadPool::shared().wait_until_idle(0.02) &&
            ThreadPool::blocking().wait_until_idle(0.02))
            return;
    }
}

}  // namespace lx::test
