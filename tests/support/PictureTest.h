#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UiTest.h"

namespace lx::test {

// A UI test whose pictures come from a loopback server: a fresh app home (so the picture cache
// and the photo album start empty), PNG pictures served by path, and a wait that runs the main
// loop while downloads come back from the pool.
class PictureTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& home() const { return home_; }
    FixtureServer& server() { return server_; }

    // A PNG of one colour served at the path; answers the picture's address.
    std::string serve_picture(const std::string& path, Color color, Size size = {20, 20});
    static std::string png_bytes(Color color, Size size);

    // Runs the main loop until the condition holds (at most 10 seconds); false when it did not.
    bool wait_until(const std::function<bool()>& condition);

private:
    std::filesystem::path home_;
    FixtureServer server_;
};

}  // namespace lx::test
