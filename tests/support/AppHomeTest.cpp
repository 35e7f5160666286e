#include "tests/support/AppHomeTest.h"

#include <cstdlib>
#include <string>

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
    Settings::shared().reset();
    AppPaths::set_home({});
    if (!home_.empty())
        FileSystem::remove_all(home_);
}

}  // namespace lx::test
