#include "tests/community/foundation/KXComUiTest.h"

#include "community/foundation/KXComLoginManager.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/widgets/ToastView.h"

namespace lx::test {

void KXComUiTest::SetUp() {
    CommunityTest::SetUp();
    // A login screen an earlier test left open would otherwise keep its call waiting.
    KXComLoginManager::reset();
    ui_ = std::make_unique<UiHarness>();
}

void KXComUiTest::TearDown() {
    ui_.reset();
    if (own_resources_)
        AppPaths::set_resource_dir({});
    CommunityTest::TearDown();
}

void KXComUiTest::use_strings_table(const nlohmann::json& table) {
    // A folder per table: the table is read once per folder.
    auto folder = home() / ("bundle" + std::to_string(++tables_));
    ASSERT_TRUE(FileSystem::create_directories(folder));
    ASSERT_TRUE(FileSystem::write_file_atomic(folder / "KXCommunityStrings.json", table.dump()));
    AppPaths::set_resource_dir(folder);
    own_resources_ = true;
}

std::string KXComUiTest::toast_text() {
    auto toast = ToastView::current();
    return toast ? toast->text() : std::string();
}

}  // namespace lx::test
