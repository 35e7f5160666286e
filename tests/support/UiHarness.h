#pragma once

#include <memory>
#include <string>

#include "platform/host/Driver.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/ManualClockScope.h"

namespace lx::test {

// What a screen test runs on, for as long as the harness lives: a manual clock, the phone
// device, a fresh shared application whose key window has the phone's screen size, and a
// driver for that window.
class UiHarness {
public:
    UiHarness();
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    Application& application() { return *application_; }
    Window& window() { return *window_; }
    const std::shared_ptr<Window>& window_ref() const { return window_; }
    Driver& driver() { return *driver_; }
    ManualClockScope& clock() { return *clock_; }

private:
    std::unique_ptr<ManualClockScope> clock_;
    std::shared_ptr<Application> application_;
    std::shared_ptr<Window> window_;
    std::unique_ptr<Driver> driver_;
};

// Writes the window as a PNG named `name` into screenshots/ beside the test program, for review.
bool write_screenshot(Window& window, const std::string& name);

// The alert shown over the window (alerts add themselves to it), or nothing.
std::shared_ptr<AlertView> shown_alert(Window& window);

}  // namespace lx::test
