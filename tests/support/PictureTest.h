#pragma once

#include <filesystem>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UiTest.h"

namespace lx::test {

// A UI test whose pictures come from a loopback server: a fresh app home (so the picture cache
// and the photo album start empty) and PNG pictures served by path.
class PictureTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& home() const { return home_; }
    FixtureServer& server() { return server_; }

    // A PNG of one colour served at the path; answers the picture's address.
    std::string serve_picture(const std::string& path, Color color, Size size = {20, 20});
    static std::string png_bytes(Color color, Size size);

private:
    std::filesystem::path home_;
    FixtureServer server_;
};

}  // namespace lx::test
