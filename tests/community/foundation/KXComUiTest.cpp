#include "tests/community/foundation/KXComUiTest.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/widgets/ToastView.h"

namespace lx::test {

void KXComUiTest::SetUp() {
    CommunityTest::SetUp();
    clock_ = std::make_unique<ManualClockScope>();
    Device::set_current(Device::phone());
    application_ = std::make_shared<Application>();
    Application::set_shared(application_);
    window_ = View::make<Window>(Screen::bounds());
    window_->set_background_color(Color::white());
    window_->make_key_and_visible();
    driver_ = std::make_unique<Driver>(window_, clock_->clock());
}

void KXComUiTest::TearDown() {
    driver_->settle();
    window_->set_root_view_controller(nullptr);
    driver_.reset();
    window_.reset();
    Application::set_shared(nullptr);
    application_.reset();
    clock_.reset();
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
