#pragma once

#include "platform/graphics/ShownPixels.h"
#include "platform/ui/View.h"

namespace lx {

// The pixels `view` shows a picture in on the device (Device::pixels_for its bounds), and how
// its content mode shows it: an aspect-fill view crops the picture to its shape, an aspect-fit
// one fits it whole within it, any other may show it any way. What a view that loads a picture
// asks the decoder for, so that it keeps only what the view shows.
ShownPixels shown_pixels_of(const View& view);

}  // namespace lx
