#pragma once

#include <memory>

#include "platform/ui/ViewController.h"
#include "platform/widgets/CameraPickerControllerDelegate.h"

namespace lx {

class Button;

// The platform's image picker with the camera as its source: the camera's black viewfinder
// with a bar of a cancel button and a shutter. The shutter takes a photo (CaptureDevice) and
// hands it, as taken, to the delegate, whose part it is to dismiss the picker; cancel dismisses
// it and leaves the delegate alone. Present it modally, and only when CaptureDevice::has_camera.
// Main thread.
class CameraPickerController : public ViewController {
public:
    const char* class_name() const override { return "CameraPickerController"; }

    std::weak_ptr<CameraPickerControllerDelegate> delegate;

    // The shutter: a shot handed to the delegate; nothing when the camera gives none.
    void take_picture();
    // The cancel button.
    void cancel();

    const std::shared_ptr<Button>& shutter_button() const { return shutter_button_; }
    const std::shared_ptr<Button>& cancel_button() const { return cancel_button_; }

    static constexpr double kBarHeight = 100;
    static constexpr double kShutterSide = 66;

protected:
    void view_did_load() override;

private:
    std::shared_ptr<Button> shutter_button_;
    std::shared_ptr<Button> cancel_button_;
};

}  // namespace lx
