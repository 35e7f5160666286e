/*
 * Each test gets a new temporary app home, removed after it; pictures are painted, written as PNG,
 * read back and served.
 */
#include "tests/support/PictureTest.h"
#include "tests/support/TestFiles.h"

#include <cstdlib>

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/Painter.h"

namespace lx::test {

void PictureTest::SetUp() {
    UiTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "lingxi-home-XXXXXX").string();
    // mkdtemp fills in the X's in place, hence the mutable string; a failure returns early and
    // leaves home_ empty, so TearDown removes nothing.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot create a temporary app home";
    home_ = pattern;
    AppPaths::set_home(home_);
}

void PictureTest::TearDown() {
    UiTest::TearDown();
    AppPaths::set_home({});
    if (!home_.empty())
        FileSystem::remove_all(home_);
}

std::string PictureTest::png_bytes(Color color, Size size) {
    ImageSurface surface(size, 1);
    surface.painter().fill_rect(Rect(0, 0, size.width, size.height), color);
    const auto path = std::filesystem::temp_directory_path() /
                      ("lingxi-picture-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(surface.write_png(path.string()));
    auto bytes = FileSystem::read_file(path, lx::test::kMaxTestFileBytes);
    FileSystem::remove_all(path);
    // A failed read yields an empty body; the EXPECT above reports a failed write.
    return bytes.value_or("");
}

std::string PictureTest::serve_picture(const std::string& path, Color color, Size size) {
    server_.serve(path, png_bytes(color, size), 200, "image/png");
    return server_.url(path);
}

}  // namespace lx::test
