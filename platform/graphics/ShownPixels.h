#pragma once

#include "platform/graphics/Image.h"

namespace lx {

// How a view shows a picture in its pixels, which decides how much of the picture it needs.
enum class PictureFit {
    // Any way: the picture keeps at least the view's width across and its height down, so it
    // covers the view however the view fits it.
    Cover,
    // Filling the view and cropped to its shape (an aspect-fill view: a square tile, an
    // avatar): only the middle of a picture of another shape shows, so only that is kept.
    Crop,
    // Whole within the view (an aspect-fit view: a page of the photo viewer): the picture keeps
    // no more than fits inside it.
    Fit,
};

// The pixels of the view a picture is decoded for, and how the view shows it: what the
// picture caches key their pictures and refusals by. A plain size is a view that may show the
// picture any way.
struct ShownPixels {
    constexpr ShownPixels() = default;
    constexpr ShownPixels(PixelSize size, PictureFit fit = PictureFit::Cover)
        : size(size), fit(fit) {}
    constexpr ShownPixels(int width, int height, PictureFit fit = PictureFit::Cover)
        : size{width, height}, fit(fit) {}
    bool operator==(const ShownPixels&) const = default;

    PixelSize size;
    PictureFit fit = PictureFit::Cover;
};

}  // namespace lx
