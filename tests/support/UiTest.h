#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/host/Driver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/ManualClockScope.h"

namespace lx::test {

// Base fixture for tests of screens and controllers: a fresh application whose key window has
// the phone's screen size, a manual clock and a driver for the window. Subclasses that
// override SetUp or TearDown call these.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Application& application() { return *application_; }
    Window& window() { return *window_; }
    const std::shared_ptr<Window>& window_ref() const { return window_; }
    Driver& driver() { return *driver_; }
    ManualClockScope& clock() { return *clock_; }

    // Runs the main queue until the condition holds (at most `seconds` of real time), for work
    // that comes back from other threads; false when it did not.
    bool wait_until(const std::function<bool()>& condition, double seconds = 10);
    // Runs what is ready and lets every animation finish.
    void settle() { EXPECT_TRUE(driver_->settle()) << "an animation is still running"; }

private:
    std::unique_ptr<ManualClockScope> clock_;
    std::shared_ptr<Application> application_;
    std::shared_ptr<Window> window_;
    std::unique_ptr<Driver> driver_;
};

}  // namespace lx::test
