#include "tests/support/UiTest.h"

#include <chrono>
#include <thread>

#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace lx::test {

void UiTest::SetUp() {
    clock_ = std::make_unique<ManualClockScope>();
    Device::set_current(Device::phone());
    application_ = std::make_shared<Application>();
    Application::set_shared(application_);
    window_ = View::make<Window>(Screen::bounds());
    window_->set_background_color(Color::white());
    window_->make_key_and_visible();
    driver_ = std::make_unique<Driver>(window_, clock_->clock());
}

void UiTest::TearDown() {
    driver_->settle();
    window_->set_root_view_controller(nullptr);
    driver_.reset();
    window_.reset();
    Application::set_shared(nullptr);
    application_.reset();
    clock_.reset();
}

bool UiTest::wait_until(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        driver_->drain();
    }
    return true;
}

}  // namespace lx::test
