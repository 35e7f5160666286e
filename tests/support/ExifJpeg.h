#pragma once

#include <string>

#include "platform/graphics/Color.h"

namespace lx::test {

// JPEG photos as a phone's camera writes them: the pixels as the sensor stored them and an Exif
// segment whose Orientation tag (1 to 8) says how they turn to stand upright.
class ExifJpeg {
public:
    ExifJpeg() = delete;

    // The upright picture every oriented photo below shows: 64 x 32, its quarters red (top
    // left), green (top right), blue (bottom left) and yellow (bottom right).
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 32;
    static Color quarter(bool right, bool bottom);

    // That picture stored as a camera with `orientation` stores it (turned and flipped the
    // other way, 32 x 64 for the quarter turns 5 to 8), with the tag in big-endian ("MM") or
    // little-endian ("II") Exif.
    static std::string photo(int orientation, bool little_endian = false);

    // `jpeg` with an Exif segment carrying `orientation` put right after its start marker.
    static std::string with_orientation(const std::string& jpeg,
                                        int orientation,
                                        bool little_endian = false);
    // The bytes of that segment, marker and length included.
    static std::string segment(int orientation, bool little_endian = false);
};

}  // namespace lx::test
