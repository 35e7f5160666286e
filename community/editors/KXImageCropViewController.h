#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/photos/Asset.h"
#include "platform/photos/ImagePickerMediaInfo.h"
#include "platform/ui/ViewController.h"

namespace lx {
class ImageView;
class Label;
class PanGestureRecognizer;
}  // namespace lx

// The picker's editing step: one picked photo, shown whole, under a square frame as large as
// the photo's shorter side allows; a drag moves the frame along the longer side, and "选取"
// hands the photo and the square it frames to `finishHandle`. A photo the library cannot
// decode (too large for the memory budget, or no picture at all) is not shown: the screen says
// so and offers nothing to choose. Pushed by KXImagePickerController; back returns to the grid.
class KXImageCropViewController : public lx::ViewController {
public:
    using FinishHandle = std::function<void(const lx::ImagePickerMediaInfo& info)>;

    explicit KXImageCropViewController(lx::AssetRef asset);
    const char* class_name() const override { return "KXImageCropViewController"; }

    FinishHandle finishHandle;

    // The photo once decoded; nothing before, or when it was refused.
    const lx::ImageRef& image() const { return image_; }
    const std::shared_ptr<lx::ImageView>& imageView() const { return imageView_; }
    // The square frame, in the view's coordinates.
    const std::shared_ptr<lx::View>& cropFrame() const { return cropFrame_; }
    // Why there is no photo to crop; hidden while there is one.
    const std::shared_ptr<lx::Label>& messageLabel() const { return messageLabel_; }

    // Moves the frame so its top left corner is at `origin`, kept inside the photo.
    void moveCropFrameTo(lx::Point origin);
    // The photo's pixels under the frame.
    lx::Rect cropRectInPixels() const;
    // The "选取" button: hands the photo and its square on.
    void choose();

protected:
    void view_did_load() override;

private:
    void decode();
    void showImage(lx::ImageRef image);
    void showRefusal(bool tooLarge);
    void pan(lx::PanGestureRecognizer& recognizer);
    // Where the photo shows inside the image view, in the view's coordinates.
    lx::Rect shownImageRect() const;

    lx::AssetRef asset_;
    lx::ImageRef image_;
    std::shared_ptr<lx::ImageView> imageView_;
    std::shared_ptr<lx::View> cropFrame_;
    std::shared_ptr<lx::Label> messageLabel_;
    lx::Point panStart_;
};
