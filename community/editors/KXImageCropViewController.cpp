/*
 * Shows one asset's photo for a square crop. view_did_load builds the image view, the frame and
 * the message label, then decode loads the photo off the main thread. Once loaded, the photo is
 * shown with the largest centred square, or the label says why it was refused. A pan moves the
 * frame, clamped to the part of the view where the photo shows. choose maps the frame to the
 * photo's pixels, draws that square into a new image and hands both images to finishHandle. Every
 * step that needs the photo does nothing until image_ is set.
 */
#include "community/editors/KXImageCropViewController.h"

#include <algorithm>
#include <cmath>

#include "community/editors/KXImagePickerController.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComResources.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"

KXImageCropViewController::KXImageCropViewController(lx::AssetRef asset)
    : asset_(std::move(asset)) {}

void KXImageCropViewController::view_did_load() {
    view()->set_background_color(lx::Color::black());
    imageView_ = lx::View::make<lx::ImageView>(view()->bounds());
    imageView_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    imageView_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth |
                                      lx::AutoresizingFlexibleHeight);
    view()->add_subview(imageView_);

    cropFrame_ = lx::View::make<lx::View>();
    cropFrame_->set_border_color(lx::Color::white());
    cropFrame_->set_border_width(2);
    // Touches pass through the frame to the view, whose pan recognizer moves it. The frame stays
    // hidden until a photo shows.
    cropFrame_->set_user_interaction_enabled(false);
    cropFrame_->set_hidden(true);
    view()->add_subview(cropFrame_);

    messageLabel_ = lx::View::make<lx::Label>(view()->bounds());
    messageLabel_->set_text_alignment(lx::TextAlignment::Center);
    messageLabel_->set_text_color(lx::Color::white());
    messageLabel_->set_font(KXComResources::font(15));
    messageLabel_->set_hidden(true);
    view()->add_subview(messageLabel_);

    std::weak_ptr<KXImageCropViewController> weak =
        std::static_pointer_cast<KXImageCropViewController>(shared_from_this());
    view()->add_gesture_recognizer(
        std::make_shared<lx::PanGestureRecognizer>([weak](lx::GestureRecognizer& recognizer) {
            if (auto self = weak.lock())
                self->pan(static_cast<lx::PanGestureRecognizer&>(recognizer));
        }));
    KXComAddition::setForumUIBackButton(*this);
    KXComAddition::setTitleViewWithTitle(*this, KXComResources::string("kx_com_crop", "裁剪"));
    KXComAddition::setRightButtonWithTitle_action(
        *this, KXComResources::string("kx_com_choose", "选取"), [weak] {
            if (auto self = weak.lock())
                self->choose();
        });
    // Decoding starts last, after every subview exists, because its result goes into them.
    decode();
}

void KXImageCropViewController::decode() {
    std::weak_ptr<KXImageCropViewController> weak =
        std::static_pointer_cast<KXImageCropViewController>(shared_from_this());
    // The library decodes within its memory budget, off the main thread; a picture it refuses
    // is refused here too.
    lx::DispatchQueue::global()->async([weak, asset = asset_] {
        // A null asset gives no image and is not counted as too large, so it gets the unreadable
        // text.
        lx::ImageRef image = asset ? asset->full_screen_image() : nullptr;
        // The thumbnail is decoded only when the full image failed, to tell a too-large picture
        // from an unreadable one.
        const bool tooLarge = !image && asset && asset->decode_thumbnail().too_large;
        // The result goes back to the main thread for the views. The controller may be gone by
        // then.
        lx::main_async([weak, image, tooLarge] {
            auto self = weak.lock();
            if (!self)
                return;
            if (image)
                self->showImage(image);
            else
                self->showRefusal(tooLarge);
        });
    });
}

void KXImageCropViewController::showImage(lx::ImageRef image) {
    image_ = std::move(image);
    imageView_->set_image(image_);
    const lx::Rect shown = shownImageRect();
    // For example, a 300×200 shown rect at (10, 50) gives a 200-point square at (60, 50).
    const double side = std::min(shown.width(), shown.height());
    cropFrame_->set_frame(lx::Rect(shown.x() + (shown.width() - side) / 2,
                                   shown.y() + (shown.height() - side) / 2, side, side));
    cropFrame_->set_hidden(false);
}

void KXImageCropViewController::showRefusal(bool tooLarge) {
    messageLabel_->set_text(KXImagePickerController::refusalText(tooLarge));
    messageLabel_->set_hidden(false);
}

lx::Rect KXImageCropViewController::shownImageRect() const {
    if (!image_)
        return {};
    // fit gives the photo's rect inside the image view's bounds, and the view's origin is added to
    // turn it into the parent's coordinates.
    const lx::Rect fitted =
        lx::ImageView::fit(image_->size(), imageView_->bounds(), lx::ContentMode::ScaleAspectFit);
    return lx::Rect(imageView_->frame().x() + fitted.x(), imageView_->frame().y() + fitted.y(),
                    fitted.width(), fitted.height());
}

void KXImageCropViewController::moveCropFrameTo(lx::Point origin) {
    if (!image_)
        return;
    const lx::Rect shown = shownImageRect();
    lx::Rect frame = cropFrame_->frame();
    // showImage makes the frame no larger than the shown photo, which keeps each clamp's upper
    // bound at or above its lower bound. For example, a photo shown from x 10 to 310 with a
    // 200-point frame allows x from 10 to 110.
    frame.origin.x = std::clamp(origin.x, shown.x(), shown.max_x() - frame.width());
    frame.origin.y = std::clamp(origin.y, shown.y(), shown.max_y() - frame.height());
    cropFrame_->set_frame(frame);
}

void KXImageCropViewController::pan(lx::PanGestureRecognizer& recognizer) {
    // The origin is recorded when the drag begins. Each later event adds the drag's total
    // translation to it, not a step since the last event.
    if (recognizer.state() == lx::GestureState::Began)
        panStart_ = cropFrame_->frame().origin;
    const lx::Point moved = recognizer.translation_in(view().get());
    moveCropFrameTo({panStart_.x + moved.x, panStart_.y + moved.y});
}

lx::Rect KXImageCropViewController::cropRectInPixels() const {
    if (!image_)
        return {};
    const lx::Rect shown = shownImageRect();
    if (shown.width() <= 0)
        return {};
    // Pixels per point are taken from the width; aspect fit scales both axes by the same amount.
    const double perPoint = image_->pixel_width() / shown.width();
    const lx::Rect frame = cropFrame_->frame();
    // The side is capped by both pixel sizes and floored, so the square always fits inside the
    // photo. For example, a 1200×800 photo shown 300 points wide gives 4 pixels per point, and a
    // 200-point frame gives 800.
    const double side =
        std::floor(std::min({frame.width() * perPoint, static_cast<double>(image_->pixel_width()),
                             static_cast<double>(image_->pixel_height())}));
    // Each origin is rounded to whole pixels, then clamped to keep the square inside. For example,
    // a frame 40 points right of the shown edge gives x = 160, which lies within 0 to 400.
    const double x = std::clamp(std::round((frame.x() - shown.x()) * perPoint), 0.0,
                                image_->pixel_width() - side);
    const double y = std::clamp(std::round((frame.y() - shown.y()) * perPoint), 0.0,
                                image_->pixel_height() - side);
    return lx::Rect(x, y, side, side);
}

void KXImageCropViewController::choose() {
    if (!image_)
        return;
    const lx::Rect crop = cropRectInPixels();
    // A square narrower than one pixel yields nothing and calls no handler.
    if (crop.width() < 1)
        return;
    // Drawn pixel for pixel: the square keeps the photo's own resolution.
    lx::ImageSurface surface(crop.size, 1);
    // The photo is drawn shifted by the crop's origin, so only the square's pixels land on the
    // surface.
    surface.painter().draw_image(
        *image_, lx::Rect(-crop.x(), -crop.y(), image_->pixel_width(), image_->pixel_height()));
    lx::ImagePickerMediaInfo info;
    // originalImage carries the whole decoded photo, and editedImage carries the square.
    info.originalImage = {image_, lx::ImageOrientation::Up};
    info.editedImage = lx::OrientedImage{surface.image(), lx::ImageOrientation::Up};
    if (finishHandle)
        finishHandle(info);
}
