/*
 * view_did_load builds the picker's screen: a black view with a translucent bar along its bottom,
 * holding a cancel button on the left and a round white shutter in the middle. Both buttons reach
 * the controller through a weak reference, so a tap does nothing once the controller is gone.
 * take_picture asks CaptureDevice for a photo and hands it to the delegate, while cancel only
 * dismisses.
 */
#include "platform/widgets/CameraPickerController.h"

#include "platform/photos/CaptureDevice.h"
#include "platform/ui/Button.h"

namespace lx {

void CameraPickerController::view_did_load() {
    view()->set_background_color(Color::black());
    const Rect bounds = view()->bounds();
    // The autoresizing mask keeps the bar at full width and pinned to the bottom as the view
    // resizes.
    auto bar = View::make(Rect(0, bounds.height() - kBarHeight, bounds.width(), kBarHeight));
    bar->set_background_color(Color::white(0.1));
    bar->set_autoresizing_mask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    view()->add_subview(bar);

    // The buttons hold the controller weakly, since a strong capture in a button of its own view
    // tree would keep it alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    cancel_button_ = View::make<Button>(Rect(15, (kBarHeight - 44) / 2, 60, 44));
    cancel_button_->set_title("取消");
    cancel_button_->set_title_color(Color::white());
    cancel_button_->add_action(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = std::static_pointer_cast<CameraPickerController>(weak.lock()))
            self->cancel();
    });
    bar->add_subview(cancel_button_);

    // The shutter is a circle, with a corner radius of half its 66-point side. Flexible side
    // margins keep it centred when the width changes.
    shutter_button_ =
        View::make<Button>(Rect((bounds.width() - kShutterSide) / 2,
                                (kBarHeight - kShutterSide) / 2, kShutterSide, kShutterSide));
    shutter_button_->set_background_color(Color::white());
    shutter_button_->set_corner_radius(kShutterSide / 2);
    shutter_button_->set_accessibility_label("拍照");
    shutter_button_->set_autoresizing_mask(AutoresizingFlexibleLeftMargin |
                                           AutoresizingFlexibleRightMargin);
    shutter_button_->add_action(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = std::static_pointer_cast<CameraPickerController>(weak.lock()))
            self->take_picture();
    });
    bar->add_subview(shutter_button_);
}

void CameraPickerController::take_picture() {
    // With no delegate to receive a photo, none is taken.
    auto owner = delegate.lock();
    if (!owner)
        return;
    auto photo = CaptureDevice::take_photo();
    // A failed capture, or one without an image, leaves the picker as it is.
    if (!photo || !photo->image)
        return;
    ImagePickerMediaInfo info;
    info.originalImage = *photo;
    // The delegate dismisses the picker; it stays alive until the call returns.
    auto keep = shared_from_this();
    owner->camera_picker_did_finish_picking_media(*this, info);
}

void CameraPickerController::cancel() {
    dismiss(true);
}

}  // namespace lx
