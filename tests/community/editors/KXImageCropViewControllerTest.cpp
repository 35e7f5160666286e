/*
 * Checks the square crop screen on photos written into the photos folder. show writes the bytes
 * and wraps a fresh KXImageCropViewController for that file in a navigation controller as the
 * window root. It then waits until either the image has loaded or the message label is shown.
 * finishHandle appends each delivered ImagePickerMediaInfo to chosen. pixel_of and near read the
 * cut image back, with near allowing for JPEG's drift on flat colours.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "community/editors/KXImageCropViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/community/foundation/KXComUiTest.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/ProgressiveJpeg.h"

namespace lx::test {
namespace {

namespace fs = std::filesystem;

// A photo 30 wide and 20 high in three upright bands: red, green, blue.
std::string banded_png() {
    ImageSurface surface({30, 20}, 1);
    surface.painter().fill_rect(Rect(0, 0, 10, 20), Color::red());
    surface.painter().fill_rect(Rect(10, 0, 10, 20), Color::green());
    surface.painter().fill_rect(Rect(20, 0, 10, 20), Color::blue());
    return surface.image()->png_data().value_or("");
}

// A PNG whose header claims 8192 x 8192: a picture bomb, refused from its header.
std::string bomb_png() {
    ImageSurface surface({8, 8}, 1);
    std::string png = surface.image()->png_data().value_or("");
    // In a PNG the IHDR width and height are the big-endian 32-bit words at byte offsets 16 and
    // 20. Writing 00 00 20 00 into both claims 8192 each while the pixel data stays 8 x 8.
    for (size_t offset : {16u, 20u})
        png.replace(offset, 4, std::string("\0\0\x20\0", 4));
    return png;
}

Color pixel_of(const Image& image, int x, int y) {
    // Redrawing at scale 1 onto a surface of the image's own pixel size makes surface coordinates
    // equal pixel coordinates.
    ImageSurface surface(
        {static_cast<double>(image.pixel_width()), static_cast<double>(image.pixel_height())}, 1);
    surface.painter().draw_image(image, Rect(0, 0, image.pixel_width(), image.pixel_height()));
    return surface.pixel(x, y);
}

// Whether two colours are the same within what JPEG changes of a flat colour.
bool near(Color a, Color b) {
    // Each of the three channels must differ by less than 0.1 for the colours to count as near.
    return std::abs(a.r - b.r) < 0.1 && std::abs(a.g - b.g) < 0.1 && std::abs(a.b - b.b) < 0.1;
}

class KXImageCropViewControllerTest : public KXComUiTest {
protected:
    std::shared_ptr<KXImageCropViewController> show(const std::string& name,
                                                    const std::string& bytes) {
        const fs::path photos = AssetsLibrary::photos_dir();
        EXPECT_TRUE(FileSystem::create_directories(photos));
        EXPECT_TRUE(FileSystem::write_file_atomic(photos / name, bytes));
        crop = ViewController::make<KXImageCropViewController>(
            std::make_shared<Asset>(photos / name, Asset::Type::Photo, 0));
        crop->finishHandle = [this](const ImagePickerMediaInfo& info) { chosen.push_back(info); };
        window().set_root_view_controller(ViewController::make<KXComNavigationController>(crop));
        settle();
        // Loading is asynchronous and ends either in an image or in a shown message, so the wait
        // covers both outcomes.
        wait_for([&] { return crop->image() || !crop->messageLabel()->is_hidden(); });
        settle();
        return crop;
    }

    std::shared_ptr<KXImageCropViewController> crop;
    std::vector<ImagePickerMediaInfo> chosen;
};

TEST_F(KXImageCropViewControllerTest, TheSquareMovesAlongTheLongSideAndGivesItsPixels) {
    show("bands.png", banded_png());
    ASSERT_TRUE(crop->image());
    EXPECT_TRUE(crop->messageLabel()->is_hidden());
    // The frame is as high as the shown photo and square, in its middle.
    const Rect frame = crop->cropFrame()->frame();
    EXPECT_DOUBLE_EQ(frame.width(), frame.height());
    // The square's side is the photo's height, 20, centred on the 30-pixel width: x = (30 − 20) /
    // 2 = 5.
    EXPECT_EQ(crop->cropRectInPixels(), Rect(5, 0, 20, 20));

    // A drag to the right stops at the photo's edge.
    const Point middle(frame.x() + frame.width() / 2, frame.y() + frame.height() / 2);
    // The drag goes 300 right and 40 down, but the square only moves along the long side. x clamps
    // to 30 − 20 = 10 and y stays 0.
    driver().drag(middle, {middle.x + 300, middle.y + 40});
    settle();
    EXPECT_EQ(crop->cropRectInPixels(), Rect(10, 0, 20, 20));
    ASSERT_TRUE(driver().tap_text("选取"));
    settle();
    ASSERT_EQ(chosen.size(), 1u);
    const auto& edited = chosen[0].editedImage;
    ASSERT_TRUE(edited && edited->image);
    EXPECT_EQ(edited->orientation, ImageOrientation::Up);
    EXPECT_EQ(edited->image->pixel_width(), 20);
    EXPECT_EQ(edited->image->pixel_height(), 20);
    // Cut at x 10, column 0 is source column 10, the first of the green band. Column 19 is source
    // column 29, in the blue band.
    EXPECT_EQ(pixel_of(*edited->image, 0, 10), Color::green());
    EXPECT_EQ(pixel_of(*edited->image, 19, 10), Color::blue());
    // originalImage carries the whole loaded image, not the cut.
    EXPECT_EQ(chosen[0].originalImage.image, crop->image());

    // A move past the left edge clamps to x 0.
    crop->moveCropFrameTo({-500, 0});
    EXPECT_EQ(crop->cropRectInPixels(), Rect(0, 0, 20, 20));
}

// A phone's photo stored sideways shows upright, as its Exif orientation says, and its square
// is cut from the upright picture. A 6-Mpx progressive photo, whose tile shows, shows here too.
TEST_F(KXImageCropViewControllerTest, APhotoIsShownAndCutAsItStandsUpright) {
    show("held.jpg", ExifJpeg::photo(6));
    ASSERT_TRUE(crop->image());
    EXPECT_EQ(crop->image()->pixel_width(), ExifJpeg::kWidth);
    EXPECT_EQ(crop->image()->pixel_height(), ExifJpeg::kHeight);
    ASSERT_TRUE(driver().tap_text("选取"));
    settle();
    ASSERT_EQ(chosen.size(), 1u);
    const auto& edited = chosen[0].editedImage;
    ASSERT_TRUE(edited && edited->image);
    // The square's side equals the upright height, kHeight. Samples at 1/4 and 3/4 of it fall at
    // the centre of each quarter of the cut.
    const int side = ExifJpeg::kHeight;
    ASSERT_EQ(edited->image->pixel_width(), side);
    for (bool right : {false, true}) {
        for (bool bottom : {false, true}) {
            EXPECT_TRUE(near(pixel_of(*edited->image, right ? side * 3 / 4 : side / 4,
                                      bottom ? side * 3 / 4 : side / 4),
                             ExifJpeg::quarter(right, bottom)))
                << right << bottom;
        }
    }

    // show replaces both the root and crop, so this runs on a fresh screen.
    show("six.jpg", ProgressiveJpeg{.width = 3000, .height = 2000, .luma_sampling = 2}.bytes());
    EXPECT_TRUE(crop->image());
    EXPECT_TRUE(crop->messageLabel()->is_hidden());
}

TEST_F(KXImageCropViewControllerTest, ARefusedPictureSaysSoAndOffersNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"bomb.png", bomb_png(), "图片过大"},
        {"broken.jpg", "not a picture at all", "无法读取这张图片"},
    };
    // chosen is cleared for each case, so a delivery from an earlier case cannot mask one from
    // this case.
    for (const auto& c : cases) {
        chosen.clear();
        show(c.name, c.bytes);
        EXPECT_FALSE(crop->image()) << c.name;
        EXPECT_FALSE(crop->messageLabel()->is_hidden()) << c.name;
        EXPECT_EQ(crop->messageLabel()->text(), c.message);
        // A refused picture hides the crop frame. 选取 still answers a tap but delivers nothing.
        EXPECT_TRUE(crop->cropFrame()->is_hidden());
        ASSERT_TRUE(driver().tap_text("选取"));
        settle();
        EXPECT_TRUE(chosen.empty()) << c.name;
    }
}

}  // namespace
}  // namespace lx::test
