/*
 * Turns a view's bounds into device pixels and its content mode into a PictureFit, giving the
 * ShownPixels a picture is decoded for.
 */
#include "platform/widgets/ShownPixelsOfView.h"

#include "platform/ui/Device.h"

namespace lx {

namespace {

PictureFit fit_of(ContentMode mode) {
    switch (mode) {
        case ContentMode::ScaleAspectFill:
            return PictureFit::Crop;
        case ContentMode::ScaleAspectFit:
            return PictureFit::Fit;
        // Every mode other than aspect-fill and aspect-fit falls to Cover.
        default:
            return PictureFit::Cover;
    }
}

}  // namespace

ShownPixels shown_pixels_of(const View& view) {
    return {Device::current().pixels_for(view.bounds().size), fit_of(view.content_mode())};
}

}  // namespace lx
