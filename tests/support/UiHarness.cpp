#include "tests/support/UiHarness.h"

#include <filesystem>

#include "platform/foundation/FileSystem.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"

namespace lx::test {

UiHarness::UiHarness() {
    clock_ = std::make_unique<ManualClockScope>();
    Device::set_current(Device::phone());
    application_ = std::make_shared<Application>();
    Application::set_shared(application_);
    window_ = View::make<Window>(Screen::bounds());
    window_->set_background_color(Color::white());
    window_->make_key_and_visible();
    driver_ = std::make_unique<Driver>(window_, clock_->clock());
}

UiHarness::~UiHarness() {
    driver_->settle();
    window_->set_root_view_controller(nullptr);
    // Screens leaving may start animations of their own; they end here, on this test's clock,
    // rather than hang on in the process for the next test to wait on.
    driver_->settle();
    driver_.reset();
    window_.reset();
    Application::set_shared(nullptr);
    application_.reset();
    clock_.reset();
}

bool write_screenshot(Window& window, const std::string& name) {
    const auto folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    FileSystem::create_directories(folder);
    return ViewRenderer::write_png(window, (folder / name).string());
}

std::shared_ptr<AlertView> shown_alert(Window& window) {
    for (const auto& view : window.subviews())
        if (auto alert = std::dynamic_pointer_cast<AlertView>(view))
            return alert;
    return nullptr;
}

}  // namespace lx::test
