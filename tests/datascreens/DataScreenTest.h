#pragma once

#include <filesystem>
#include <string>

#include "tests/support/FixtureServer.h"
#include "tests/support/UiTest.h"

// A headless window on a manual clock over a fresh app home, with the data managers loaded from
// the bundle's built-in files and configuration. The official site is a loopback server whose
// free-week file names libai, sunbin, baiqi and xiaoqiao, so "周免" never waits on the network.
class DataScreenTest : public lx::test::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The built bundle is missing: tests that read the built-in data skip.
    static bool bundle_missing();

    // Runs the main loop until the condition holds (background rebuilds hand their lists back
    // through it); fails the test after a few seconds of real time.
    void run_until(const std::function<bool()>& condition);

    // A PNG of the window in the build folder, to look at by eye.
    void write_screenshot(const std::string& name);

    lx::test::FixtureServer site_;

private:
    std::filesystem::path home_;
};
