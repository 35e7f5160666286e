#include "platform/photos/CameraRoll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/PictureDecoder.h"
#include "platform/photos/AssetsLibrary.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/PictureBomb.h"

namespace lx::test {
namespace {

using CameraRollTest = AppHomeTest;

std::span<const std::uint8_t> bytes_of(const std::string& bytes) {
    return std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A player who saves a PNG and then a JPEG finds them one after the other in the roll, not
// both as its first picture; a picture dropped into the roll by hand takes its number too.
TEST_F(CameraRollTest, PicturesOfBothKindsTakeOneSequenceOfNumbers) {
    const std::string jpeg = PictureBomb::jpeg(16, 16);
    const std::string png = PictureBomb::png(16, 16);
    const auto name = [](const std::optional<std::filesystem::path>& saved) {
        return saved ? saved->filename().string() : std::string();
    };
    EXPECT_EQ(name(CameraRoll::write(*Image::solid(Color::red()))), "IMG_0001.png");
    EXPECT_EQ(name(CameraRoll::write_body(bytes_of(jpeg))), "IMG_0002.jpg");
    EXPECT_EQ(name(CameraRoll::write_body(bytes_of(png))), "IMG_0003.png");
    ASSERT_TRUE(FileSystem::write_file_atomic(AssetsLibrary::photos_dir() / "IMG_0004.jpg", jpeg));
    EXPECT_EQ(name(CameraRoll::write(*Image::solid(Color::red()))), "IMG_0005.png");
    // Bytes that are no picture are not saved under any number.
    EXPECT_FALSE(CameraRoll::write_body(bytes_of("<html>no picture</html>")));
    EXPECT_EQ(FileSystem::list_directory(AssetsLibrary::photos_dir()),
              (std::vector<std::string>{"IMG_0001.png", "IMG_0002.jpg", "IMG_0003.png",
                                        "IMG_0004.jpg", "IMG_0005.png"}));
    EXPECT_EQ(FileSystem::read_file(AssetsLibrary::photos_dir() / "IMG_0003.png", 1 << 20), png);
}

// A picture decoded from a body, shrunk or not, turned upright or not, is that body's by its
// header; a body of another size, another turn, or no picture is not.
TEST_F(CameraRollTest, ABodyIsThePictureShownWhenItsHeaderSaysSo) {
    const auto shown = [](const std::string& body, PixelSize view) {
        return PictureDecoder::decode(bytes_of(body), ShownPixels{view, PictureFit::Fit});
    };
    const std::string long_jpeg = PictureBomb::jpeg(1080, 8000);
    const std::string turned = ExifJpeg::photo(6);
    const std::string png = PictureBomb::png(40, 30);
    struct Case {
        const char* what;
        std::string body;
        ImageRef shown;
        bool is_body;
    };
    const std::vector<Case> cases = {
        {"long, shrunk", long_jpeg, shown(long_jpeg, {750, 1334}), true},
        {"shorter by a few pixels", PictureBomb::jpeg(1080, 7990), shown(long_jpeg, {750, 1334}),
         false},
        {"turned upright, shrunk", turned, shown(turned, {16, 16}), true},
        {"the same pixels unturned", ExifJpeg::with_orientation(PictureBomb::jpeg(32, 64), 1),
         shown(turned, {16, 16}), false},
        {"whole", png, shown(png, {750, 1334}), true},
        {"no picture", "<html>no picture</html>", shown(png, {750, 1334}), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.shown) << c.what;
        EXPECT_EQ(CameraRoll::is_body_of(bytes_of(c.body), *c.shown), c.is_body) << c.what;
    }
}

}  // namespace
}  // namespace lx::test
