#pragma once

#include <filesystem>

#include <gtest/gtest.h>

namespace lx::test {

// Base fixture for tests that touch the app's files: each test gets a fresh, empty temporary
// app home, so user defaults, settings and Documents start clean; the folder is deleted and the
// settings overrides dropped afterwards, once the work the test left on the pools has ended.
// Subclasses that override SetUp or TearDown call these.
class AppHomeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& home() const { return home_; }
    // Lets the work on the pools end and what it posts back to the main queue run (10 s at most).
    static void settle_background_work();

private:
    std::filesystem::path home_;
};

}  // namespace lx::test
