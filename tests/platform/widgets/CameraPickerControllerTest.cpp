/*
 * Drives the camera picker inside the UiTest window with a camera installed on CaptureDevice.
 * SetUp makes that camera return one 6 x 3 red image tagged Right, then sets a plain controller as
 * the root that presents each picker. TearDown removes the camera and dismisses whatever the root
 * still presents. ShotRecorder, the delegate, stores every media info it gets and by default
 * dismisses the picker. Turning that off shows the picker staying up across several shots.
 */
#include "platform/widgets/CameraPickerController.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/ImageSurface.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "tests/support/UiTest.h"

namespace lx::test {
namespace {

// Keeps what the picker hands over and, like an owner, dismisses the picker.
class ShotRecorder : public CameraPickerControllerDelegate {
public:
    // The info is stored before any dismiss, so the count of shots equals the shutter taps that
    // produced a photo.
    void camera_picker_did_finish_picking_media(CameraPickerController& picker,
                                                const ImagePickerMediaInfo& info) override {
        shots.push_back(info);
        if (dismisses)
            picker.dismiss(false);
    }

    std::vector<ImagePickerMediaInfo> shots;
    // When false the picker stays presented, so one presentation can take several shots.
    bool dismisses = true;
};

// A screen that presents the picker, and a camera that gives one sideways photo.
class CameraPickerControllerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ImageSurface surface({6, 3}, 1);
        surface.painter().fill_rect(Rect(0, 0, 6, 3), Color::red());
        photo = surface.image();
        // The lambda reads photo on each call, so every shot returns this same image, still tagged
        // Right.
        CaptureDevice::set_camera([this] { return OrientedImage{photo, ImageOrientation::Right}; });
        opener = ViewController::make();
        window().set_root_view_controller(opener);
        settle();
    }
    void TearDown() override {
        CaptureDevice::set_camera({});
        // Dismisses anything a test left presented, so it does not carry over into the next test.
        opener->dismiss(false);
        settle();
        UiTest::TearDown();
    }

    std::shared_ptr<CameraPickerController> present_picker() {
        auto picker = ViewController::make<CameraPickerController>();
        picker->delegate = recorder;
        // Presented animated, so the settle that follows is needed before the picker's buttons can
        // be tapped.
        opener->present(picker, true);
        settle();
        return picker;
    }

    ImageRef photo;
    std::shared_ptr<ViewController> opener;
    std::shared_ptr<ShotRecorder> recorder = std::make_shared<ShotRecorder>();
};

TEST_F(CameraPickerControllerTest, TheShutterHandsTheShotAsTakenToTheDelegate) {
    EXPECT_TRUE(CaptureDevice::has_camera());
    auto picker = present_picker();
    ASSERT_TRUE(driver().is_visible(*picker->shutter_button()));
    ASSERT_TRUE(driver().tap(picker->shutter_button()));
    settle();
    ASSERT_EQ(recorder->shots.size(), 1u);
    // Not turned upright: that is the owner's part.
    EXPECT_EQ(recorder->shots[0].originalImage.image, photo);
    EXPECT_EQ(recorder->shots[0].originalImage.orientation, ImageOrientation::Right);
    EXPECT_FALSE(recorder->shots[0].editedImage);
    // Nothing is presented any more because the recorder dismissed the picker.
    EXPECT_FALSE(opener->presented_view_controller());

    // The picker stays until its owner dismisses it; each shot is handed over.
    recorder->dismisses = false;
    picker = present_picker();
    ASSERT_TRUE(driver().tap(picker->shutter_button()));
    ASSERT_TRUE(driver().tap(picker->shutter_button()));
    settle();
    // One shot from the first presentation plus two from these taps gives 3.
    EXPECT_EQ(recorder->shots.size(), 3u);
    EXPECT_EQ(opener->presented_view_controller(), picker);
}

TEST_F(CameraPickerControllerTest, CancelClosesThePickerAndWithoutACameraTheShutterGivesNothing) {
    auto picker = present_picker();
    ASSERT_TRUE(driver().tap(picker->cancel_button()));
    settle();
    EXPECT_FALSE(opener->presented_view_controller());
    EXPECT_TRUE(recorder->shots.empty());

    picker = present_picker();
    // The camera goes away after presentation; the tap then hands nothing over and the picker
    // stays up.
    CaptureDevice::set_camera({});
    EXPECT_FALSE(CaptureDevice::has_camera());
    EXPECT_FALSE(CaptureDevice::take_photo());
    ASSERT_TRUE(driver().tap(picker->shutter_button()));
    settle();
    EXPECT_TRUE(recorder->shots.empty());
    EXPECT_EQ(opener->presented_view_controller(), picker);
}

}  // namespace
}  // namespace lx::test
