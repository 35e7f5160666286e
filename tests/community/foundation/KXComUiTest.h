#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/host/Driver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/CommunityTest.h"
#include "tests/support/ManualClockScope.h"

namespace lx::test {

// Community screens on a phone-sized key window: a fresh community (CommunityTest), a manual
// clock and a driver. The strings table is the shipped one unless a test writes its own.
class KXComUiTest : public CommunityTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Window& window() { return *window_; }
    Driver& driver() { return *driver_; }
    ManualClockScope& clock() { return *clock_; }
    void settle() { EXPECT_TRUE(driver_->settle()) << "an animation is still running"; }

    // Points the bundle at a folder of the test's own holding this strings table (and no
    // pictures).
    void use_strings_table(const nlohmann::json& table);
    // The text of the toast on screen, or "" when none shows.
    static std::string toast_text();

private:
    std::unique_ptr<ManualClockScope> clock_;
    std::shared_ptr<Application> application_;
    std::shared_ptr<Window> window_;
    std::unique_ptr<Driver> driver_;
    bool own_resources_ = false;
    int tables_ = 0;
};

}  // namespace lx::test
