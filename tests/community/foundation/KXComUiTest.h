#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/CommunityTest.h"
#include "tests/support/UiHarness.h"

namespace lx::test {

// Community screens on a phone-sized key window: a fresh community (CommunityTest) and a
// UiHarness. The strings table is the shipped one unless a test writes its own.
class KXComUiTest : public CommunityTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Window& window() { return ui_->window(); }
    Driver& driver() { return ui_->driver(); }
    void settle() { EXPECT_TRUE(driver().settle()) << "an animation is still running"; }

    // Points the bundle at a folder of the test's own holding this strings table (and no
    // pictures).
    void use_strings_table(const nlohmann::json& table);
    // The text of the toast on screen, or "" when none shows.
    static std::string toast_text();

private:
    std::unique_ptr<UiHarness> ui_;
    bool own_resources_ = false;
    int tables_ = 0;
};

}  // namespace lx::test
