#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace lx {

// How a stored bitmap turns to stand upright, as a camera records it (the EXIF orientations 1
// to 8, in that order). Left and Right are a quarter turn: Right is a phone held upright, whose
// sensor rows become the picture's columns and are turned a quarter clockwise to show; Left the
// other way. The mirrored kinds flip the stored picture left to right before it turns.
enum class ImageOrientation {
    Up,
    UpMirrored,
    Down,
    DownMirrored,
    LeftMirrored,
    Right,
    RightMirrored,
    Left,
};

// A bitmap as a camera hands it over: the pixels as stored, and how they turn to be shown.
struct OrientedImage {
    ImageRef image;
    ImageOrientation orientation = ImageOrientation::Up;

    // Whether the picture turns a quarter, so that its shown width is its stored height.
    bool is_quarter_turn() const;
    // The size as shown, in points: the stored width and height swapped for a quarter turn.
    Size size() const;
    // The picture redrawn so its pixels stand as it is shown, at the same scale; an upright
    // picture is returned as it is, not copied. Nothing without an image.
    ImageRef upright() const;
};

}  // namespace lx
