#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/UiHarness.h"

namespace lx::test {

// Base fixture for tests of screens and controllers: a fresh application whose key window has
// the phone's screen size, a manual clock and a driver for the window (UiHarness). TearDown
// lets the work the test started on the pools end, and what it posts back run, before the
// window goes. Subclasses that override SetUp or TearDown call these.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Application& application() { return ui_->application(); }
    Window& window() { return ui_->window(); }
    const std::shared_ptr<Window>& window_ref() const { return ui_->window_ref(); }
    Driver& driver() { return ui_->driver(); }
    ManualClockScope& clock() { return ui_->clock(); }

    // Runs the main queue until the condition holds (at most `seconds` of real time), for work
    // that comes back from other threads, laying out the window after each turn as a frame
    // would; false when it did not.
    bool wait_until(const std::function<bool()>& condition, double seconds = 10);
    // Runs what is ready and lets every animation finish.
    void settle() { EXPECT_TRUE(driver().settle()) << "an animation is still running"; }

private:
    std::unique_ptr<UiHarness> ui_;
};

}  // namespace lx::test
