#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/OrientedImage.h"

namespace lx {

// The Orientation tag of a JPEG's Exif segment: how the camera says the stored pixels turn to
// stand upright (phones store what the sensor reads and tag a portrait photo "turn clockwise").
// Read from the markers in front of the picture, never past the bytes given; the tag is outside
// input, so anything unexpected reads as upright.
class ExifOrientation {
public:
    ExifOrientation() = delete;

    // How much of a file's start to read for the tag. The Exif segment follows the start marker
    // (and a JFIF segment, when there is one), and the tag sits in its first directory, at the
    // segment's start: well within this much in every file a camera writes. A segment cut off
    // here is read as far as it goes.
    static constexpr std::size_t kHeadBytes = 64 * 1024;

    // Up for data that is no JPEG, has no Exif segment before its first scan, has no tag in the
    // segment's first directory, or a value outside 1 to 8.
    static ImageOrientation read(std::span<const std::uint8_t> data);
};

}  // namespace lx
